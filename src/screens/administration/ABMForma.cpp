/*
 * Keeps the form catalogue: a list of the stored forms, a number box with an active flag, and one
 * button that adds a form or rewrites the one last double-clicked. Form_Load reads the catalogue
 * again into lista_ and the list. A double-click finds the row's key in lista_ and sets
 * Modificando. Agrega_Click reads Modificando to choose between update and insert, and clears it
 * after a successful save.
 */
#include "ABMForma.h"

#include "Contexto.h"
#include "controls/Etiqueta.h"
#include "data/Cifras.h"
#include "data/Formularios.h"
#include "data/Stock.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace {

// Pads with zeros to at least three digits: 7 gives "007", while 1234 stays "1234".
QString Tres(qint64 n)
{
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

}  // namespace

ABMForma::ABMForma(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("ABMForma"));
    setWindowTitle(QStringLiteral("ABM Formularios"));

    Formularios = new QListWidget(this);
    Formularios->setObjectName(QStringLiteral("Formularios"));
    Formularios->setContextMenuPolicy(Qt::CustomContextMenu);
    // The 23 blanks space the two headings apart over the key and the form number in each row.
    QLabel* Label1 =
        Etiqueta(this, QStringLiteral("Label1"),
                 QStringLiteral("PID") + QString(23, QLatin1Char(' ')) + QStringLiteral("NRO FORMULARIO"), Formularios);
    PID = new QLabel(this);
    PID->setObjectName(QStringLiteral("PID"));
    NrForm = new QLineEdit(this);
    NrForm->setObjectName(QStringLiteral("NrForm"));
    PID->setBuddy(NrForm);
    Activo = new QCheckBox(QStringLiteral("Activado/visible"), this);
    Activo->setObjectName(QStringLiteral("Activo"));
    Agrega = new QPushButton(QStringLiteral("Agregar / Modificar"), this);
    Agrega->setObjectName(QStringLiteral("Agrega"));
    // Disabled until the box holds a number (see NrForm_Change).
    Agrega->setEnabled(false);
    auto* Command1 = new QPushButton(QStringLiteral("Salir"), this);
    Command1->setObjectName(QStringLiteral("Command1"));

    // Shown only as a pop-up over the list.
    mnu = new QMenu(QStringLiteral("Archivo"), this);
    mnu->setObjectName(QStringLiteral("mnu"));
    QAction* borrar = mnu->addAction(QStringLiteral("Borrar"));
    borrar->setObjectName(QStringLiteral("borrar"));

    auto* g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0, 1, 2);
    g->addWidget(Formularios, 1, 0, 1, 2);
    g->addWidget(PID, 2, 0);
    g->addWidget(NrForm, 2, 1);
    g->addWidget(Activo, 3, 1);
    g->addWidget(Agrega, 4, 0);
    g->addWidget(Command1, 4, 1);

    connect(NrForm, &QLineEdit::textChanged, this, &ABMForma::NrForm_Change);
    connect(Formularios, &QListWidget::itemDoubleClicked, this, &ABMForma::Formularios_DblClick);
    connect(Formularios, &QWidget::customContextMenuRequested, this, &ABMForma::Formularios_MouseDown);
    connect(Agrega, &QPushButton::clicked, this, &ABMForma::Agrega_Click);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);

    Form_Load();
}

void ABMForma::Form_Load()
{
    Formularios->clear();
    // Emptied first so a failed read leaves no stale rows for a double-click to find.
    lista_ = {};
    Protegido(ctx_, this, [&] { lista_ = formularios::ListarFormularios(ctx_.sesion, -1); });
    for (const FormularioReg& f : lista_.Reg)
        Formularios->addItem(QStringLiteral("Nro: ") + Tres(f.pid) + QStringLiteral(" Formulario: ") + f.formulario);
    // Only a display: the insert takes the highest stored key plus one.
    PID->setText(Tres(Formularios->count() + 1));
}

void ABMForma::NrForm_Change()
{
    Agrega->setEnabled(cifras::LeerNumero(NrForm->text()).has_value());
}

void ABMForma::Formularios_DblClick()
{
    const QListWidgetItem* linea = Formularios->currentItem();
    if (!linea)
        return;
    // From "Nro: 007 Formulario: 12", section(": ", 1, 1) gives "007 Formulario"; the part before
    // its first blank is "007", read as key 7.
    const QString clave = linea->text().section(QStringLiteral(": "), 1, 1).section(QLatin1Char(' '), 0, 0);
    const auto pid = cifras::LeerNumero(clave);
    if (!pid)
        return;
    for (const FormularioReg& f : lista_.Reg) {
        if (f.pid != *pid)
            continue;
        // The key is shown unpadded here, "7" rather than "007"; Agrega_Click reads it back with
        // toInt either way.
        PID->setText(QString::number(f.pid));
        NrForm->setText(f.formulario);
        Activo->setChecked(f.activado == 1);
        // From here on, Agrega rewrites this key instead of inserting a new form.
        Modificando = true;
    }
}

void ABMForma::Formularios_MouseDown(const QPoint& posicion)
{
    // The menu opens only over a selection; the position arrives in viewport coordinates, hence
    // mapToGlobal.
    if (!Formularios->selectedItems().isEmpty())
        mnu->popup(Formularios->viewport()->mapToGlobal(posicion));
}

void ABMForma::Agrega_Click()
{
    const auto numero = cifras::LeerNumero(NrForm->text());
    if (!numero)
        return;
    // Numbers above stock::FormulaMaxima are refused before anything reaches the server.
    if (*numero > stock::FormulaMaxima) {
        ctx_.mensajes.Informar(this, QStringLiteral("El número de formulario debe estar entre 0 y 32767"));
        return;
    }
    // Stored without blanks or leading zeros, as the services and the stock write the form.
    const QString formulario = QString::number(*numero);
    const qint16 activado = Activo->isChecked() ? 1 : 0;
    // When the save fails, Protegido yields false and the screen stays as it was, Modificando
    // included, so the same save can be tried again.
    const bool guardado = Protegido(ctx_, this, [&] {
        if (Modificando)
            formularios::ModificarFormulario(ctx_.sesion, static_cast<qint16>(PID->text().toInt()), formulario,
                                             QString(), activado);
        else
            formularios::AgregarFormulario(ctx_.sesion, formulario, QString(), activado);
    });
    if (!guardado)
        return;
    // Reloading shows the saved row and puts the next display key in PID.
    Form_Load();
    Modificando = false;
}
