#pragma once
// A certificate authority and a server certificate it signed, made afresh for a test run
// (P-256 keys, valid from an hour ago for a day), in PEM. The server certificate names
// the given DNS names and the loopback addresses 127.0.0.1 and ::1.
#include <string>
#include <vector>

namespace varnholt {

struct TestCertificates {
    std::string authorityPEM;    // the authority's certificate: what a client trusts
    std::string certificatePEM;  // the server's certificate
    std::string keyPEM;          // the server's private key
};

TestCertificates makeTestCertificates(const std::vector<std::string>& dnsNames);

}  // namespace varnholt
