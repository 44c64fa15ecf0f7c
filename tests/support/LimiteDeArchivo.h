#pragma once
// While it lives, every write of this process to a file stops at the file's first byte, as on a disk
// that refuses it: the write fails with EFBIG (the size-limit signal is ignored meanwhile, so the
// process is not ended by it). The tests cause a real input/output error of the database with it.
#include <csignal>
#include <sys/resource.h>

namespace testsupport {

class LimiteDeArchivo {
public:
    LimiteDeArchivo()
    {
        anterior_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &limite_);
        rlimit uno = limite_;
        uno.rlim_cur = 1;
        setrlimit(RLIMIT_FSIZE, &uno);
    }
    ~LimiteDeArchivo()
    {
        setrlimit(RLIMIT_FSIZE, &limite_);
        std::signal(SIGXFSZ, anterior_);
    }
    LimiteDeArchivo(const LimiteDeArchivo&) = delete;
    LimiteDeArchivo& operator=(const LimiteDeArchivo&) = delete;

private:
    rlimit limite_{};
    void (*anterior_)(int) = nullptr;
};

}  // namespace testsupport
