#pragma once

#include <QByteArray>

namespace vantor::test {

/// A certificate authority made for one test run and a server certificate that it signed for
/// 127.0.0.1 and localhost, all PEM-encoded.
struct TestCertificates {
    QByteArray authority;
    QByteArray serverCertificate;
    QByteArray serverKey;
};

/// Makes fresh keys and certificates, valid from an hour ago for one day.
TestCertificates makeTestCertificates();

}  // namespace vantor::test
