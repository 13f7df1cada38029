#pragma once

#include "records/Registros.h"

#include <QWidget>

struct Contexto;
class Grilla;

// The users of the program; a double click opens one in the editor, "Alta de usuario" a new one.
class Usuarios : public QWidget {
    Q_OBJECT
public:
    static constexpr qint16 NivelRequerido = 2;

    explicit Usuarios(Contexto& ctx, QWidget* padre = nullptr);

    // Reads the users again and refills the grid.
    void RL();

signals:
    // A user is to be edited (TIPO 1) or added with the next free PID (TIPO 0).
    void Editar(qint16 PID, const QString& Usuario, const QString& Contra, qint16 Nivel, const QString& Nombre,
                qint16 TIPO);

private:
    void msf_DblClick();
    void CmdAlta_Click();

    Contexto& ctx_;
    Grilla* msf;
    ListaUsuarios lista_;
};
