/*
 * Encrypts and decrypts through one shared routine that checks the key and vector sizes, then
 * drives an OpenSSL context through set-up, update and final step. Sealing a message picks a
 * vector, encrypts, appends the vector and encodes the whole as Base64. Every failure is thrown as
 * AesError, and no state is kept between calls.
 */
#include "services/Aes.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#include "model/core/Base64.h"

namespace velk {
namespace {

// Frees the context on every way out of Run, including the throws.
struct CipherContextDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// OpenSSL receives bare pointers without lengths, so a short key or vector would be read past its
// end.
void CheckSizes(std::span<const uint8_t> key, std::span<const uint8_t> iv) {
  if (key.size() != Aes::KeySize) throw AesError("The AES key must be 32 bytes long");
  if (iv.size() != Aes::BlockSize) throw AesError("The AES initialisation vector must be 16 bytes long");
}

std::vector<uint8_t> Run(bool encrypt, std::span<const uint8_t> input, std::span<const uint8_t> key,
                         std::span<const uint8_t> iv) {
  CheckSizes(key, iv);
  CipherContext ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw AesError("Out of memory for the AES context");
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
    throw AesError("The AES context could not be set up");
  // PKCS7 padding is EVP's default.
  std::vector<uint8_t> out(input.size() + Aes::BlockSize);
  // Room for the padding, which adds 1 to 16 bytes: 16 bytes of plain text become 32.
  int written = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), int(input.size())) != 1)
    throw AesError(encrypt ? "AES encryption failed" : "AES decryption failed");
  int last = 0;
  // Encrypting, this writes the last padded block; decrypting, it checks and removes the padding.
  // Its output goes straight after what the update wrote.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1)
    throw AesError(encrypt ? "AES encryption failed" : "AES decryption failed: bad padding or wrong key");
  // Cuts the buffer to the bytes really produced; decrypted text is shorter than its ciphertext.
  out.resize(std::size_t(written) + std::size_t(last));
  return out;
}

}  // namespace

std::vector<uint8_t> Aes::EncryptCbc(std::span<const uint8_t> plain, std::span<const uint8_t> key,
                                     std::span<const uint8_t> iv) {
  return Run(true, plain, key, iv);
}

std::vector<uint8_t> Aes::DecryptCbc(std::span<const uint8_t> cipher, std::span<const uint8_t> key,
                                     std::span<const uint8_t> iv) {
  // Padding makes even an empty plain text one full block, so an empty ciphertext cannot be valid.
  if (cipher.empty() || cipher.size() % BlockSize != 0)
    throw AesError("The AES ciphertext is not a whole number of blocks");
  return Run(false, cipher, key, iv);
}

std::vector<uint8_t> Aes::RandomBytes(std::size_t count) {
  std::vector<uint8_t> bytes(count);
  if (count > 0 && RAND_bytes(bytes.data(), int(count)) != 1) throw AesError("No random bytes available");
  return bytes;
}

std::string Aes::SealMessage(std::string_view plain, std::span<const uint8_t> key,
                             std::optional<std::vector<uint8_t>> iv) {
  // A given vector of the wrong size is caught by the size check inside EncryptCbc.
  const std::vector<uint8_t> vector = iv ? std::move(*iv) : RandomBytes(BlockSize);
  const auto* bytes = reinterpret_cast<const uint8_t*>(plain.data());
  auto sealed = EncryptCbc(std::span(bytes, plain.size()), key, vector);
  // The receiver finds the vector in the last 16 bytes: a 5-byte text seals to 16 + 16 = 32 bytes
  // before Base64.
  sealed.insert(sealed.end(), vector.begin(), vector.end());
  return Base64Encode(sealed);
}

}  // namespace velk
