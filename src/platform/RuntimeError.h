#pragma once
// The one run-time error type of the program: number, text and the routine that raised it.
// Procedures that "trap" catch it where their trap sits and hand it to a reporter.
#include <QString>
#include <exception>
#include <string>

namespace rt {

class RuntimeError : public std::exception {
public:
    RuntimeError(long number, QString description, QString source = {});

    long Number = 0;
    QString Description;
    QString Source;

    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::string what_;
};

// Run-time error numbers the program raises or tests for.
namespace err {
inline constexpr long InvalidProcedureCall = 5;  // invalid argument
inline constexpr long Overflow = 6;
inline constexpr long SubscriptOutOfRange = 9;
inline constexpr long TypeMismatch = 13;
inline constexpr long FileNotFound = 53;
inline constexpr long BadFileMode = 54;
inline constexpr long PathNotFound = 76;
inline constexpr long InvalidUseOfNull = 94;
inline constexpr long ObjectRequired = 424;
// Data access (ADO) errors.
inline constexpr long AdoEofOrBof = 3021;            // no current record
inline constexpr long AdoNotAllowed = 3219;          // operation not allowed in this context
inline constexpr long AdoItemNotFound = 3265;        // item not found in the collection
inline constexpr long AdoObjectClosed = 3704;        // operation not allowed when the object is closed
inline constexpr long AdoObjectOpen = 3705;          // operation not allowed when the object is open
inline constexpr long AdoConnectionUnusable = 3709;  // the connection cannot be used
inline constexpr long AdoProviderNotFound = 3706;    // provider cannot be found
// HRESULTs that ADO raises for provider failures (as signed 32-bit numbers).
inline constexpr long Unspecified = -2147467259;         // 0x80004005, also a broken network link
inline constexpr long CommandError = -2147217900;        // 0x80040E14, errors in the command
inline constexpr long NoSuchTable = -2147217865;         // 0x80040E37
inline constexpr long IntegrityViolation = -2147217873;  // 0x80040E2F
inline constexpr long DataTruncated = -2147217833;       // 0x80040E57
inline constexpr long Timeout = -2147217871;             // 0x80040E31
inline constexpr long ApplicationBase1 = -2147221503;    // 0x80040001, application error base + 1
}  // namespace err

}  // namespace rt
