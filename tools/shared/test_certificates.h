#pragma once
// A certificate authority and a server certificate it signed, made afresh for a test run
// (P-256 keys, valid from an hour ago for a day), in PEM. The server certificate names
// the given DNS names and the loopback addresses 127.0.0.1 and ::1. An authority may also be
// kept and reused, so that a program run again serves a certificate the same file trusts.
#include <string>
#include <vector>

namespace varnholt {

struct TestCertificates {
    std::string authorityPEM;    // the authority's certificate: what a client trusts
    std::string certificatePEM;  // the server's certificate
    std::string keyPEM;          // the server's private key
};

/// A certificate authority alone (valid for ten years, since it may be kept on disk).
struct TestAuthority {
    std::string certificatePEM;
    std::string keyPEM;
};

TestCertificates makeTestCertificates(const std::vector<std::string>& dnsNames);
TestAuthority makeTestAuthority();
/// A server certificate signed by `authority`; throws std::runtime_error for an unreadable one.
TestCertificates issueTestCertificates(const TestAuthority& authority, const std::vector<std::string>& dnsNames);

}  // namespace varnholt
