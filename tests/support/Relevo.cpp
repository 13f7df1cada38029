/*
 * Relays loopback TCP connections to a server through one background thread. The constructor binds
 * an ephemeral port and starts Bucle, which polls the listening socket and both ends of every Par.
 * Bucle queues each chunk it reads as a Tramo due after the delay and writes the chunk once it is
 * due. The test's calls touch pares_, escucha_ and faltan_ only under mutex_, while cortado_,
 * idas_ and fin_ are atomics read without it.
 */
#include "Relevo.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

long long AhoraUs()
{
    using namespace std::chrono;
    // A steady clock keeps the delays unaffected by changes to the wall clock.
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

sockaddr_in Direccion(const QString& host, quint16 puerto)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(puerto);
    // The host must be a dotted IPv4 literal, because no name is resolved here.
    inet_pton(AF_INET, host.toLatin1().constData(), &a.sin_addr);
    return a;
}

bool EscribirTodo(int fd, const char* datos, ssize_t n)
{
    while (n > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
        // would end the test program; the loop handles partial sends.
        const ssize_t w = ::send(fd, datos, static_cast<size_t>(n), MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        datos += w;
        n -= w;
    }
    return true;
}

}  // namespace

Relevo::Relevo(const QString& host, quint16 puertoServidor, int retardoMs)
    : host_(host), puertoServidor_(puertoServidor), retardo_(retardoMs * 1000LL)
{
    Escuchar();
    // The thread starts after Escuchar, so puerto() is valid as soon as the constructor returns.
    hilo_ = std::thread([this] { Bucle(); });
}

Relevo::~Relevo()
{
    // Bucle notices fin_ within one poll wait of at most 20 ms; joining before closing keeps the
    // thread off the sockets being closed.
    fin_ = true;
    hilo_.join();
    for (Par& p : pares_)
        Cerrar(p);
    if (escucha_ >= 0)
        ::close(escucha_);
}

void Relevo::Escuchar()
{
    escucha_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int si = 1;
    ::setsockopt(escucha_, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
    sockaddr_in a = Direccion(QStringLiteral("127.0.0.1"), puerto_);
    if (::bind(escucha_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(escucha_, 16) != 0)
        throw std::runtime_error("the relay cannot listen");
    socklen_t largo = sizeof a;
    ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&a), &largo);
    // On the first call the kernel picks the port; Levantar then binds that same number again,
    // since puerto_ is no longer 0.
    puerto_ = ntohs(a.sin_port);
}

void Relevo::CortarTras(int n)
{
    std::lock_guard<std::mutex> l(mutex_);
    // Resetting cortado_ makes Cortado() report only the cut armed by this call.
    faltan_ = n;
    cortado_ = false;
}

void Relevo::Caer()
{
    std::lock_guard<std::mutex> l(mutex_);
    caido_ = true;
    for (Par& p : pares_)
        Cerrar(p);
    pares_.clear();
    ::close(escucha_);
    escucha_ = -1;
}

void Relevo::Levantar()
{
    std::lock_guard<std::mutex> l(mutex_);
    caido_ = false;
    Escuchar();
}

void Relevo::Cerrar(Par& p)
{
    if (p.cliente >= 0)
        ::close(p.cliente);
    if (p.servidor >= 0)
        ::close(p.servidor);
    p.cliente = p.servidor = -1;
}

void Relevo::Aceptar()
{
    // accept runs only after poll has reported the socket ready, so it does not block. When the
    // server cannot be reached, the client is closed at once.
    const int c = ::accept(escucha_, nullptr, nullptr);
    if (c < 0)
        return;
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Direccion(host_, puertoServidor_);
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(c);
        ::close(s);
        return;
    }
    const int si = 1;
    ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &si, sizeof si);
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &si, sizeof si);
    Par p;
    p.cliente = c;
    p.servidor = s;
    pares_.push_back(std::move(p));
}

bool Relevo::Despachar(Par& p, long long ahora)
{
    for (auto [cola, fd] : {std::pair{&p.alServidor, p.servidor}, std::pair{&p.alCliente, p.cliente}}) {
        // The delay is the same for every chunk, so each queue is ordered by vence, and stopping
        // at the first chunk not yet due keeps the bytes in order.
        while (!cola->empty() && cola->front().vence <= ahora) {
            if (!EscribirTodo(fd, cola->front().datos.data(), ssize_t(cola->front().datos.size())))
                return false;
            cola->pop_front();
        }
    }
    return true;
}

int Relevo::Espera(long long ahora) const
{
    // The 20 ms cap lets the loop see fin_ and newly accepted pairs. For example, with a front
    // chunk due in 12,300 µs the wait is 13 ms, and an overdue chunk gives 0.
    long long us = 20000;
    for (const Par& p : pares_)
        for (const auto* cola : {&p.alServidor, &p.alCliente})
            if (!cola->empty())
                us = std::min(us, cola->front().vence - ahora);
    // Rounded up: waking early would only spin.
    return int(std::max(0LL, (us + 999) / 1000));
}

void Relevo::Bucle()
{
    char buffer[65536];
    while (!fin_) {
        std::vector<pollfd> fds;
        int espera = 20;
        {
            std::lock_guard<std::mutex> l(mutex_);
            if (escucha_ >= 0)
                fds.push_back({escucha_, POLLIN, 0});
            for (const Par& p : pares_) {
                fds.push_back({p.cliente, POLLIN, 0});
                fds.push_back({p.servidor, POLLIN, 0});
            }
            espera = Espera(AhoraUs());
        }
        ::poll(fds.data(), fds.size(), espera);
        std::lock_guard<std::mutex> l(mutex_);
        auto listo = [&](int fd) {
            for (const pollfd& f : fds)
                if (f.fd == fd)
                    return (f.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
            return false;
        };
        if (escucha_ >= 0 && listo(escucha_))
            Aceptar();
        const long long ahora = AhoraUs();
        for (Par& p : pares_) {
            if (p.cliente < 0)
                continue;
            if (!p.cortando && listo(p.cliente)) {
                const ssize_t n = ::recv(p.cliente, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    Cerrar(p);
                    continue;
                }
                // With hablo starting true, the first send counts as a round trip, and consecutive
                // sends without a reply between them count once.
                if (p.hablo)
                    ++idas_;
                p.hablo = false;
                p.alServidor.push_back({ahora + retardo_, std::string(buffer, size_t(n))});
                // After CortarTras(2), the first read brings faltan_ to 1 and the second read to
                // 0, which starts the cut; client reads stop from then on.
                if (faltan_ > 0 && --faltan_ == 0) {
                    // The server gets this message; its answer is the first thing lost.
                    p.cortando = true;
                    p.cortandoDesde = ahora;
                }
            }
            if (p.servidor >= 0 && listo(p.servidor)) {
                const ssize_t n = ::recv(p.servidor, buffer, sizeof buffer, 0);
                // The server's answer is dropped and both sockets are closed, as a lost reply
                // would be.
                if (n <= 0 || p.cortando) {
                    if (p.cortando)
                        cortado_ = true;
                    Cerrar(p);
                    continue;
                }
                p.hablo = true;
                p.alCliente.push_back({ahora + retardo_, std::string(buffer, size_t(n))});
            }
            if (!Despachar(p, ahora)) {
                Cerrar(p);
                continue;
            }
            // A message the server does not answer is cut all the same.
            if (p.cortando && ahora - p.cortandoDesde > 2000000 + retardo_) {
                cortado_ = true;
                Cerrar(p);
            }
        }
        // Closed pairs are removed only after the loop, because erasing inside it would invalidate
        // the iteration.
        std::erase_if(pares_, [](const Par& p) { return p.cliente < 0; });
    }
}
