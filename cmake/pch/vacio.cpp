// Holds the shared precompiled header that the other targets reuse; it compiles nothing of its own.
