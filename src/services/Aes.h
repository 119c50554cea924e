#pragma once
// AES-256 in CBC mode with PKCS7 padding (OpenSSL EVP), and the sealed form of the LAN
// messages: Base64 of the ciphertext followed by its 16-byte initialisation vector.
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velk {

class AesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Aes {
  static constexpr std::size_t KeySize = 32;
  static constexpr std::size_t BlockSize = 16;  // also the size of the initialisation vector

  // Throws AesError for a key that is not 32 bytes or a vector that is not 16 bytes.
  static std::vector<uint8_t> EncryptCbc(std::span<const uint8_t> plain, std::span<const uint8_t> key,
                                         std::span<const uint8_t> iv);
  // Throws AesError as above, for a ciphertext that is not a whole number of blocks, and for
  // bad padding (which is what a wrong key usually gives).
  static std::vector<uint8_t> DecryptCbc(std::span<const uint8_t> cipher, std::span<const uint8_t> key,
                                         std::span<const uint8_t> iv);
  // Cryptographically random bytes (an initialisation vector). Throws AesError.
  static std::vector<uint8_t> RandomBytes(std::size_t count);

  // A LAN message: Base64(EncryptCbc(plain) + iv), with a fresh random vector unless one is
  // given. Throws AesError.
  static std::string SealMessage(std::string_view plain, std::span<const uint8_t> key,
                                 std::optional<std::vector<uint8_t>> iv = std::nullopt);
};

}  // namespace velk
