/*
 * Builds a small certificate chain with OpenSSL and writes it to disk. A self-signed CA is made
 * first, because the server certificate takes its issuer name, key identifier and signature from
 * it. Keys and certificates are held by smart pointers, so they are freed when a failed check
 * throws.
 */
#include "tests/support/net/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace vtest {
namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;

// Turns a failed OpenSSL or file step into an exception that names the step.
void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificates: ") + what);
}

KeyPtr newKey() {
    KeyPtr k(EVP_EC_gen("P-256"));
    check(k != nullptr, "key generation");
    return k;
}

// The issuer is passed along because the authority key identifier is read from it. For the CA,
// issuer and subject are the same certificate.
void addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    check(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    // X509_add_ext stores a copy, so this one must be freed here.
    X509_EXTENSION_free(ext);
}

// Fills in what both certificates share. The caller still has to set the issuer, add extensions
// and sign, in that order, as the signature covers the rest.
CertPtr newCert(EVP_PKEY* key, const std::string& commonName, long serial) {
    CertPtr c(X509_new());
    check(c != nullptr, "certificate");
    // The field counts from zero, so 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(c.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c.get()), serial);
    // Valid from an hour ago, which tolerates small clock differences, until two days from now.
    X509_gmtime_adj(X509_getm_notBefore(c.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c.get()), 2 * 24 * 3600);
    X509_set_pubkey(c.get(), key);
    X509_NAME* name = X509_get_subject_name(c.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    return c;
}

// Writes the certificate if one is given, otherwise the private key, unencrypted.
void writePem(const std::filesystem::path& path, X509* cert, EVP_PKEY* key) {
    FILE* f = std::fopen(path.c_str(), "wb");
    check(f != nullptr, "open output file");
    bool ok = cert ? PEM_write_X509(f, cert) == 1
                   : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // Closed before the check, so that a failed write doesn't leak the file handle.
    std::fclose(f);
    check(ok, "write PEM");
}

} // namespace

TestCertificates TestCertificates::create(const std::filesystem::path& folder, const std::string& prefix,
                                          const std::vector<std::string>& dnsNames,
                                          const std::vector<std::string>& ipAddresses) {
    std::filesystem::create_directories(folder);
    // Static, so serials continue across calls: the first call uses 1001 and 1002, the next 1003
    // and 1004.
    static long serial = 1000;

    KeyPtr caKey = newKey();
    CertPtr ca = newCert(caKey.get(), "Test CA " + prefix, ++serial);
    X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
    addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    // Needed by the server certificate below, whose authority key identifier is copied from this
    // one.
    addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    check(X509_sign(ca.get(), caKey.get(), EVP_sha256()) > 0, "sign CA");

    KeyPtr key = newKey();
    CertPtr cert = newCert(key.get(), dnsNames.empty() ? "test server" : dnsNames.front(), ++serial);
    X509_set_issuer_name(cert.get(), X509_get_subject_name(ca.get()));
    std::string san;
    for (const auto& d : dnsNames)
        san += (san.empty() ? "" : ",") + std::string("DNS:") + d;
    for (const auto& ip : ipAddresses)
        san += (san.empty() ? "" : ",") + std::string("IP:") + ip;
    check(!san.empty(), "the server certificate needs a name");
    addExtension(cert.get(), ca.get(), NID_subject_alt_name, san);
    addExtension(cert.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert.get(), ca.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment");
    addExtension(cert.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    // "always" makes this step fail if the CA has no key identifier.
    addExtension(cert.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
    check(X509_sign(cert.get(), caKey.get(), EVP_sha256()) > 0, "sign server certificate");

    TestCertificates out;
    out.caFile = folder / (prefix + "-ca.pem");
    out.certFile = folder / (prefix + "-cert.pem");
    out.keyFile = folder / (prefix + "-key.pem");
    writePem(out.caFile, ca.get(), nullptr);
    writePem(out.certFile, cert.get(), nullptr);
    writePem(out.keyFile, nullptr, key.get());
    return out;
}

} // namespace vtest
