/*
 * Builds a two-level certificate chain in memory with OpenSSL: a self-signed authority and a
 * server certificate signed with the authority's key. newCertificate() makes both, and a null
 * issuer selects the authority. The authority has to come first, since the server certificate
 * takes its issuer name and authority key identifier from it. A failed require() throws, and the
 * smart pointers then free what they hold. The authority's private key is not returned, so it is
 * gone once makeTestCertificates() ends.
 */
#include "support/test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <memory>
#include <stdexcept>

namespace vantor::test {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

void require(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(what);
    }
}

Key newKey() {
    Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), EVP_PKEY_free);
    require(key != nullptr, "key generation");
    return key;
}

// Builds one extension from OpenSSL's configuration text. Values such as hash and keyid:always are
// computed from the certificates in the context, so the subject's public key must already be set
// and the issuer must already have its key identifier.
void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    require(extension != nullptr, "certificate extension");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

Certificate newCertificate(long serial, const char* commonName, EVP_PKEY* key, X509* issuer,
                           EVP_PKEY* issuerKey) {
    Certificate certificate(X509_new(), X509_free);
    require(certificate != nullptr, "certificate");
    X509* c = certificate.get();
    // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 86400);
    X509_set_pubkey(c, key);
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(c, issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : c;
    addExtension(c, signer, NID_subject_key_identifier, "hash");
    if (issuer == nullptr) {
        addExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(c, signer, NID_authority_key_identifier, "keyid:always");
        addExtension(c, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(c, signer, NID_key_usage, "critical,digitalSignature");
        addExtension(c, signer, NID_ext_key_usage, "serverAuth");
        // Clients match an address against IP entries and a name against DNS entries, so each
        // needs its own kind.
        addExtension(c, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    }
    // The signature covers the fields and extensions set above, so it comes last; X509_sign()
    // returns the signature's length, or 0 on failure.
    require(X509_sign(c, issuerKey, EVP_sha256()) > 0, "signing");
    return certificate;
}

template <typename Write>
QByteArray pem(Write write) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    require(bio && write(bio.get()) == 1, "PEM encoding");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The memory belongs to the BIO, so the bytes are copied before it is freed.
    return QByteArray(data, qsizetype(size));
}

}  // namespace

TestCertificates makeTestCertificates() {
    const Key authorityKey = newKey();
    const Certificate authority =
        newCertificate(1, "Vantor Test Authority", authorityKey.get(), nullptr, authorityKey.get());
    const Key serverKey = newKey();
    const Certificate server =
        newCertificate(2, "127.0.0.1", serverKey.get(), authority.get(), authorityKey.get());
    return {
        pem([&](BIO* bio) { return PEM_write_bio_X509(bio, authority.get()); }),
        pem([&](BIO* bio) { return PEM_write_bio_X509(bio, server.get()); }),
        pem([&](BIO* bio) {
            return PEM_write_bio_PrivateKey(bio, serverKey.get(), nullptr, nullptr, 0, nullptr,
                                            nullptr);
        }),
    };
}

}  // namespace vantor::test
