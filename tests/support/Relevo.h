#pragma once

#include <QString>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// A relay on loopback between the program and a server, to break the link on purpose: after a
// given message of the program (the server gets it and answers, the answer never arrives, both
// sockets close), or for every connection at once, as a stopped server does.
class Relevo {
public:
    Relevo(const QString& host, quint16 puertoServidor);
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

private:
    struct Par {
        int cliente;
        int servidor;
        bool cortando = false;
        long long cortandoDesde = 0;
    };
    void Escuchar();
    void Bucle();
    void Aceptar();
    void Cerrar(Par& p);

    QString host_;
    quint16 puertoServidor_;
    quint16 puerto_ = 0;
    int escucha_ = -1;
    std::mutex mutex_;
    std::vector<Par> pares_;
    int faltan_ = 0;  // messages until the armed cut; 0 when none is armed
    bool caido_ = false;
    std::atomic<bool> cortado_{false};
    std::atomic<bool> fin_{false};
    std::thread hilo_;
};
