/*
 * Screen for editing the connection type, host and port. Saving writes them through
 * config::Guardar and then ends the program.
 */
#include "Configuracion.h"

#include "Contexto.h"
#include "controls/Etiqueta.h"
#include "startup/ConfigConexion.h"
#include "startup/Sesion.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Configuracion::Configuracion(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("Configuracion"));
    setWindowTitle(QStringLiteral("Configurar"));

    TIPO = new QComboBox(this);
    TIPO->setObjectName(QStringLiteral("TIPO"));
    TIPO->addItems({QStringLiteral("1- BASE DE DATOS"), QStringLiteral("0- SQL SERVER")});
    // No type is preselected, so the operator has to choose one before saving.
    TIPO->setCurrentIndex(-1);
    IP = new QLineEdit(QStringLiteral("192.168.0.10"), this);
    IP->setObjectName(QStringLiteral("IP"));
    PUERTO = new QLineEdit(QStringLiteral("15000"), this);
    PUERTO->setObjectName(QStringLiteral("PUERTO"));
    auto* guardar = new QPushButton(QStringLiteral("GUARDAR"), this);
    guardar->setObjectName(QStringLiteral("Guardar"));

    auto* f = new QFormLayout(this);
    f->addRow(Etiqueta(this, "LblTipo", QStringLiteral("TIPO"), TIPO), TIPO);
    f->addRow(Etiqueta(this, "Label1", QStringLiteral("IP O DNS"), IP), IP);
    f->addRow(Etiqueta(this, "LblPuerto", QStringLiteral("PUERTO"), PUERTO), PUERTO);
    f->addRow(guardar);
    connect(guardar, &QPushButton::clicked, this, &Configuracion::Guardar_Click);
}

void Configuracion::Guardar_Click()
{
    if (TIPO->currentIndex() < 0) {
        ctx_.mensajes.Informar(this, QStringLiteral("Seleccione un tipo de conexion"));
        return;
    }
    // The stored type is the text before the hyphen: "1- BASE DE DATOS" gives "1", and "0- SQL
    // SERVER" gives "0".
    const QString tipo = TIPO->currentText().section(QLatin1Char('-'), 0, 0);
    const QString& ruta = ctx_.sesion.ubicacion().config;
    if (!config::Guardar(ruta, tipo, IP->text(), PUERTO->text())) {
        // A failed write keeps the program running so the operator can try again; the path is
        // shown with the platform's separators.
        ctx_.mensajes.Critico(this, QStringLiteral("No se pudo escribir ") + QDir::toNativeSeparators(ruta));
        return;
    }
    ctx_.mensajes.Informar(this, QStringLiteral("Reinicie"));
    // Ending right after saving means the new values are read only at the next start.
    ctx_.terminar();
}
