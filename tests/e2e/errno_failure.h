// A failed system call in the harness: thrown, with errno's text.
#ifndef ZONEWIPE_TESTS_E2E_ERRNO_FAILURE_H_
#define ZONEWIPE_TESTS_E2E_ERRNO_FAILURE_H_

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace zw::e2e {

[[noreturn]] inline void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace zw::e2e

#endif  // ZONEWIPE_TESTS_E2E_ERRNO_FAILURE_H_
