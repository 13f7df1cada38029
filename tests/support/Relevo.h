#pragma once

#include <QString>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A relay on loopback between the program and a server. It breaks the link on purpose: after a
// given message of the program (the server gets it and answers, the answer never arrives, both
// sockets close), or for every connection at once, as a stopped server does. It also stands for a
// distant server: each direction may be delayed, and the program's turns to speak are counted.
class Relevo {
public:
    // retardoMs delays every byte by that much each way: 25 makes a 50 ms round trip.
    Relevo(const QString& host, quint16 puertoServidor, int retardoMs = 0);
    ~Relevo();
    Relevo(const Relevo&) = delete;
    Relevo& operator=(const Relevo&) = delete;

    quint16 puerto() const { return puerto_; }

    // Cuts the link after the program's n-th message from now (n >= 1), once.
    void CortarTras(int n);
    // Whether the cut armed last has happened.
    bool Cortado() const { return cortado_; }
    // Closes every connection and refuses new ones until Levantar().
    void Caer();
    void Levantar();

    // Round trips so far, on every connection: each time the program speaks after the server did
    // (or first on its connection), however many messages it sends together.
    long long Idas() const { return idas_; }

private:
    struct Tramo {
        long long vence;  // when it may go on, in µs
        std::string datos;
    };
    struct Par {
        int cliente = -1;
        int servidor = -1;
        bool cortando = false;
        long long cortandoDesde = 0;
        bool hablo = true;  // the server spoke last: the program's next bytes start a round trip
        std::deque<Tramo> alServidor;
        std::deque<Tramo> alCliente;
    };
    void Escuchar();
    void Bucle();
    void Aceptar();
    void Cerrar(Par& p);
    // Sends what is due; false when a socket failed.
    bool Despachar(Par& p, long long ahora);
    int Espera(long long ahora) const;

    QString host_;
    quint16 puertoServidor_;
    long long retardo_;  // µs
    quint16 puerto_ = 0;
    int escucha_ = -1;
    std::mutex mutex_;
    std::vector<Par> pares_;
    int faltan_ = 0;  // messages until the armed cut; 0 when none is armed
    bool caido_ = false;
    std::atomic<bool> cortado_{false};
    std::atomic<long long> idas_{0};
    std::atomic<bool> fin_{false};
    std::thread hilo_;
};
