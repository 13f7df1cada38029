#pragma once

// Plain records and lists that the data operations hand to the screens. Every list keeps its
// rows in Reg from index 0 and a 32-bit Cantidad (a stock list can pass 32767 rows); -1 always
// means that no row came back. Each operation says whether Cantidad is the number of rows or the
// index of the last one.

#include <QDate>
#include <QString>
#include <QVector>

struct UsuarioReg {
    qint16 Nivel = 0;
    QString Nombre;
    QString Nusuario;
    qint16 PID = 0;
    QString Contra;
    bool Valido = false;
    QDate Fecha;
};

struct ListaUsuarios {
    QVector<UsuarioReg> Reg;
    qint32 Cantidad = -1;  // number of rows
};

struct ListaSectores {
    QVector<qint16> PID;
    QVector<QString> CENTRO;
    QVector<qint16> PerDiaAnt;
    QVector<qint16> HABILITADO;
    QVector<qint16> CODIGO;
    qint32 Cantidad = -1;  // index of the last element
};

struct FormularioReg {
    qint16 pid = 0;
    QString formulario;
    QString detalle;
    qint16 activado = 0;
};

struct ListaFormularios {
    QVector<FormularioReg> Reg;
    qint32 Cantidad = -1;  // number of rows
};

struct ServicioReg {
    qint16 PID = 0;
    qint16 Numero = 0;
    QString Horario;
    QString Origen;
    QString Destino;
    QString Formula;
    qint16 Codigo = 0;
};

struct ListaServicios {
    QVector<ServicioReg> Reg;
    qint32 Cantidad = -1;  // index of the last element or number of rows, as the producer says
};

struct LibrecoReg {
    qint32 PID = 0;
    QString Formula;
    QString Desde;
    QString Hasta;
    QString Fecha;
    QString Hora;
    QString Origen;
    QString Destino;
    QString Interno;
    QString Conductor1;
    QString Conductor2;
    QString FechaAux;
    QString Estado;
    QString NrSerie;
    qint16 CantBoletos = 0;
};

// A list of free stock holds 100,000 rows and more: growing it moves rows instead of copying them.
Q_DECLARE_TYPEINFO(LibrecoReg, Q_RELOCATABLE_TYPE);

struct ListaLibrecos {
    QVector<LibrecoReg> Reg;
    qint32 Cantidad = -1;
};

// One run of a booklet as the settlement screen hands it over: the booklet as the lookup by its
// first unsettled ticket found it, with FechaAux holding the day the run is recorded (dd/MM/yyyy).
struct RendicionReg : LibrecoReg {
    qint32 NroBoleto = 0;     // first ticket of the run
    qint16 Cantidad = 0;      // tickets in the run, 1 to 50; not used for "N"
    bool Desasignar = false;  // the booklet is finished and leaves its service
    QString Codigo;           // "V" sold, "A" voided, "N" the rest returned unsold
};
