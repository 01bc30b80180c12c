#pragma once
// Throwaway PKI for TLS tests: a CA and a server certificate it signed, written as PEM files.
// Nothing here is trusted by the system; a test hands caFile to the client it checks.
#include <filesystem>
#include <string>
#include <vector>

namespace vtest {

struct TestCertificates {
    std::filesystem::path caFile;   // the CA certificate
    std::filesystem::path certFile; // the server certificate (signed by the CA)
    std::filesystem::path keyFile;  // the server's private key

    // Writes "<prefix>-ca.pem", "<prefix>-cert.pem" and "<prefix>-key.pem" into `folder`. The server
    // certificate names `dnsNames` and `ipAddresses` (e.g. {"localhost"}, {"127.0.0.1"}).
    // Throws std::runtime_error when OpenSSL fails.
    static TestCertificates create(const std::filesystem::path& folder, const std::string& prefix,
                                   const std::vector<std::string>& dnsNames,
                                   const std::vector<std::string>& ipAddresses);
};

} // namespace vtest
