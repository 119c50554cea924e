/*
 * Makes and checks identifiers of 32 lower-case hexadecimal digits. NewGuid fills 16 bytes through
 * RandomBytes, which turns to ReadUrandom when getrandom stops early, and throws when both fail.
 */
#include "model/core/Guid.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <stdexcept>
#include <sys/random.h>
#include <unistd.h>

namespace velk {
namespace {

// Reads from /dev/urandom; used only where getrandom(2) is unavailable.
bool ReadUrandom(unsigned char* buf, std::size_t size) {
  // O_CLOEXEC keeps the descriptor out of programs started meanwhile by another thread.
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, buf + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += std::size_t(n);
  }
  ::close(fd);
  return got == size;
}

void RandomBytes(unsigned char* buf, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::getrandom(buf + got, size - got, 0);
    if (n > 0) {
      got += std::size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  if (got == size) return;
  // The fallback refills the whole buffer from its start, whatever getrandom had already
  // delivered.
  if (!ReadUrandom(buf, size)) throw std::runtime_error("No source of random bytes for a new identifier");
}

}  // namespace

std::string NewGuid() {
  unsigned char b[16];
  RandomBytes(b, sizeof b);
  // A byte 0xa7 becomes 0x47, so the digit at index 12 is '4'.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
  // 0xff becomes 0xbf; the digit at index 16 is 8, 9, a or b.
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(32, '0');
  for (int i = 0; i < 16; ++i) {
    out[std::size_t(2 * i)] = kHex[b[i] >> 4];
    out[std::size_t(2 * i + 1)] = kHex[b[i] & 0x0f];
  }
  return out;
}

// The version and variant digits are not checked.
bool IsGuidText(const std::string& text) {
  if (text.size() != 32) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace velk
