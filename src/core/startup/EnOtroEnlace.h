#pragma once

#include "Sesion.h"

#include <functional>
#include <optional>
#include <thread>
#include <utility>

// Work done on a link of its own, in a thread of its own (a link belongs to the thread that opened
// it), begun at once while the caller goes on with its own link: two long reads of one check at
// the same time, on the two cores of an office PC or in two processes of the server. Tomar waits
// for it. Should the other link not open, or the work fail there, Tomar does it on the caller's
// link instead, where a failure reaches the caller. Not for a caller inside a transaction: the
// other link would not see its rows.
template <class T> class EnOtroEnlace {
public:
    EnOtroEnlace(const Sesion& s, std::function<T(const Sesion&)> trabajo)
        : sesion_(s),
          trabajo_(std::move(trabajo)),
          hilo_([this, config = s.config(), ubicacion = s.ubicacion(), archivo = s.db().databaseName()] {
              try {
                  Sesion otra(config, ubicacion);
                  if (otra.AbrirConexion(archivo))
                      resultado_ = trabajo_(otra);
              } catch (...) {
                  resultado_.reset();
              }
          })
    {
    }
    EnOtroEnlace(const EnOtroEnlace&) = delete;
    EnOtroEnlace& operator=(const EnOtroEnlace&) = delete;

    T Tomar()
    {
        if (hilo_.joinable())
            hilo_.join();
        return resultado_ ? std::move(*resultado_) : trabajo_(sesion_);
    }

private:
    const Sesion& sesion_;
    std::function<T(const Sesion&)> trabajo_;
    std::optional<T> resultado_;
    std::jthread hilo_;  // last: it starts once the rest is in place
};
