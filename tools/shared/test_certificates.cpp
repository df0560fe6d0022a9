/*
 * Builds X.509 certificates in memory with OpenSSL and hands them out as PEM text. An authority is
 * created and signed with its own key. Issuing parses that authority back from its PEM, makes a
 * new server key and certificate, and signs it with the authority's key. Both paths follow the
 * same order: fill in the certificate, add extensions, sign, then convert to text. A failed step
 * checked by the shared helper ends the call with a std::runtime_error.
 */
#include "test_certificates.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <memory>
#include <stdexcept>

namespace varnholt {
namespace {

// The free function is a template argument, so the deleter holds no state. unique_ptr skips it for
// a null pointer.
template <auto Free>
struct Freeing {
    template <class T>
    void operator()(T* object) const {
        Free(object);
    }
};
using Key = std::unique_ptr<EVP_PKEY, Freeing<EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Freeing<X509_free>>;
using Memory = std::unique_ptr<BIO, Freeing<BIO_free>>;

void require(bool done, const char* what) {
    if (!done) throw std::runtime_error(std::string("test certificate: ") + what);
}

Key newKey() {
    Key key(EVP_EC_gen("P-256"));
    require(key != nullptr, "key");
    return key;
}

// The context gives OpenSSL both certificates because some values are computed from them: "hash"
// reads the subject's public key and "keyid" the issuer's key identifier. Those must be set before
// this call.
void addExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    require(extension != nullptr && X509_add_ext(certificate, extension, -1) == 1, "extension");
    // X509_add_ext stores a copy, so this one still has to be freed here.
    X509_EXTENSION_free(extension);
}

/// A certificate for `key` named `commonName`, valid from an hour ago for `lifetime`
/// seconds, issued by `issuer` (itself when null); the caller signs it.
Certificate newCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer, long lifetime) {
    Certificate certificate(X509_new());
    require(certificate != nullptr, "certificate");
    // The version field counts from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), lifetime);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // A self-issued certificate copies its own subject as issuer, so the common name has to be
    // added first.
    X509* signer = issuer != nullptr ? issuer : certificate.get();
    X509_set_issuer_name(certificate.get(), X509_get_subject_name(signer));
    require(X509_set_pubkey(certificate.get(), key) == 1, "public key");
    return certificate;
}

// X509_sign returns the signature's length, hence the test for more than zero. The signature
// covers the extensions, so they must all be added before it.
void sign(X509* certificate, EVP_PKEY* key) { require(X509_sign(certificate, key, EVP_sha256()) > 0, "signature"); }

std::string text(const Memory& memory) {
    char* data = nullptr;
    const long length = BIO_get_mem_data(memory.get(), &data);
    // The pointer refers to the BIO's own buffer, which has no terminating zero, so the bytes are
    // copied by length.
    return std::string(data, static_cast<size_t>(length));
}

std::string certificateText(X509* certificate) {
    Memory memory(BIO_new(BIO_s_mem()));
    require(memory && PEM_write_bio_X509(memory.get(), certificate) == 1, "certificate text");
    return text(memory);
}

std::string keyText(EVP_PKEY* key) {
    Memory memory(BIO_new(BIO_s_mem()));
    // With no cipher given, the private key is written unencrypted.
    require(memory && PEM_write_bio_PrivateKey(memory.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
            "key text");
    return text(memory);
}

Key readKey(const std::string& pem) {
    // The BIO reads the string's bytes in place, so pem must outlive it.
    Memory memory(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    Key key(memory ? PEM_read_bio_PrivateKey(memory.get(), nullptr, nullptr, nullptr) : nullptr);
    require(key != nullptr, "authority key");
    return key;
}

Certificate readCertificate(const std::string& pem) {
    Memory memory(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    Certificate certificate(memory ? PEM_read_bio_X509(memory.get(), nullptr, nullptr, nullptr) : nullptr);
    require(certificate != nullptr, "authority certificate");
    return certificate;
}

constexpr long kDay = 24 * 3600;

}  // namespace

TestCertificates makeTestCertificates(const std::vector<std::string>& dnsNames) {
    // The authority is a temporary and its key is not returned, so nothing more can be issued from
    // it afterwards.
    return issueTestCertificates(makeTestAuthority(), dnsNames);
}

TestAuthority makeTestAuthority() {
    const Key authorityKey = newKey();
    const Certificate authority =
        newCertificate(authorityKey.get(), "Varnholt test authority", 1, nullptr, 3650 * kDay);
    addExtension(authority.get(), authority.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(authority.get(), authority.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    // The server certificate's "keyid" extension is taken from this identifier.
    addExtension(authority.get(), authority.get(), NID_subject_key_identifier, "hash");
    sign(authority.get(), authorityKey.get());
    return {certificateText(authority.get()), keyText(authorityKey.get())};
}

TestCertificates issueTestCertificates(const TestAuthority& authorityPEM, const std::vector<std::string>& dnsNames) {
    const Key authorityKey = readKey(authorityPEM.keyPEM);
    const Certificate authority = readCertificate(authorityPEM.certificatePEM);

    const Key serverKey = newKey();
    // A serial of its own for every certificate, so a browser that saw an earlier one of
    // the same authority does not take this one for a forgery.
    const Certificate server = newCertificate(serverKey.get(), "Varnholt test server",
                                              static_cast<long>(time(nullptr) & 0x7fffffff), authority.get(), kDay);
    std::string names = "IP:127.0.0.1,IP:::1";
    for (const std::string& name : dnsNames) names += ",DNS:" + name;
    addExtension(server.get(), authority.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(server.get(), authority.get(), NID_key_usage, "critical,digitalSignature");
    addExtension(server.get(), authority.get(), NID_ext_key_usage, "serverAuth");
    addExtension(server.get(), authority.get(), NID_subject_alt_name, names);
    addExtension(server.get(), authority.get(), NID_authority_key_identifier, "keyid");
    sign(server.get(), authorityKey.get());

    return {authorityPEM.certificatePEM, certificateText(server.get()), keyText(serverKey.get())};
}

}  // namespace varnholt
