// An https server on 127.0.0.1 for tests whose certificate nobody vouches for: it makes its own key and signs its
// own certificate for "127.0.0.1" when it starts, so a client that checks certificates against the system's store
// refuses it during the handshake. It counts the handshakes begun and the requests answered (after a handshake that
// a client let finish, with a small body); every wait is bounded and it stops when the test ends.
#pragma once
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "LoopbackListener.h"

namespace testsupport {

class LoopbackTlsServer {
public:
    static constexpr int SilentSeconds = 3;

    LoopbackTlsServer()
    {
        key_ = EVP_EC_gen("P-256");
        certificate_ = SelfSigned(key_);
        context_ = SSL_CTX_new(TLS_server_method());
        if (!key_ || !certificate_ || !context_ || SSL_CTX_use_certificate(context_, certificate_) != 1 ||
            SSL_CTX_use_PrivateKey(context_, key_) != 1)
            std::abort();
        thread_ = std::thread([this] { Serve(); });
    }

    ~LoopbackTlsServer()
    {
        stop_ = true;
        thread_.join();
        SSL_CTX_free(context_);
        X509_free(certificate_);
        EVP_PKEY_free(key_);
    }

    LoopbackTlsServer(const LoopbackTlsServer&) = delete;
    LoopbackTlsServer& operator=(const LoopbackTlsServer&) = delete;

    std::string Base() const { return "https://127.0.0.1:" + std::to_string(listener_.Port()); }
    int HandshakesBegun() const { return handshakes_.load(); }
    int RequestsAnswered() const { return answered_.load(); }

private:
    static X509* SelfSigned(EVP_PKEY* key)
    {
        X509* certificate = X509_new();
        if (!key || !certificate) return certificate;
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(certificate, name);
        X509_sign(certificate, key, EVP_sha256());
        return certificate;
    }

    void Serve()
    {
        while (!stop_) {
            const int connection = listener_.Accept();
            if (connection < 0) continue;
            const timeval limit{SilentSeconds, 0};
            ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            ++handshakes_;
            Answer(connection);
            ::close(connection);
        }
    }

    void Answer(int connection)
    {
        SSL* tls = SSL_new(context_);
        SSL_set_fd(tls, connection);
        char request[4096];
        if (SSL_accept(tls) == 1 && SSL_read(tls, request, sizeof request) > 0) {
            static const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nOK";
            SSL_write(tls, reply, sizeof reply - 1);
            ++answered_;
        }
        SSL_free(tls);
    }

    EVP_PKEY* key_ = nullptr;
    X509* certificate_ = nullptr;
    SSL_CTX* context_ = nullptr;
    LoopbackListener listener_{"127.0.0.1"};
    std::atomic<bool> stop_{false};
    std::atomic<int> handshakes_{0};
    std::atomic<int> answered_{0};
    std::thread thread_;
};

}  // namespace testsupport
