/*
 * Lists the sectors and adds or modifies one at a time, with its name, enabled flag and how many
 * past days it allows. sectores_ holds the list as read, and its entries map to list rows by index
 * from 0 through Cantidad. editado_ is the PID being modified, or 0 to add one. The past-days
 * combo and the PSDA box follow each other through CantDias_Change and PSDA_Click, and AM_Click
 * checks the number before saving.
 */
#include "AbmSect.h"

#include "Contexto.h"
#include "controls/Controles.h"
#include "controls/Etiqueta.h"
#include "data/Cifras.h"
#include "data/Sectores.h"
#include "startup/Sesion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Past days a sector may be allowed.
constexpr int kMaxDias = 10;

}  // namespace

AbmSect::AbmSect(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("AbmSect"));
    setWindowTitle(QStringLiteral("ABM SECTORES"));

    LISTA = Control(this, QStringLiteral("LISTA"), new QListWidget);
    LISTA->setAccessibleName(QStringLiteral("Sectores"));
    Nombre = Control(this, QStringLiteral("Nombre"), new QLineEdit);
    Nombre->setMaxLength(255);
    HAB = Control(this, QStringLiteral("HAB"), new QCheckBox(QStringLiteral("HABILITADO")));
    PSDA = Control(this, QStringLiteral("PSDA"), new QCheckBox(QStringLiteral("Permite serv. de dias anteriores")));
    CantDias = Control(this, QStringLiteral("CantDias"), new QComboBox);
    CantDias->setEditable(true);
    // Offers 00 to 10; the combo is editable, so AM_Click still checks whatever is typed.
    for (int d = 0; d <= kMaxDias; ++d)
        CantDias->addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
    LblPid = Control(this, QStringLiteral("LblPid"), new QLabel);
    auto* Nuevo = Control(this, QStringLiteral("Nuevo"), new QPushButton(QStringLiteral("Nuevo")));
    AM = Control(this, QStringLiteral("AM"), new QPushButton(QStringLiteral("Agregar")));
    auto* Command1 = Control(this, QStringLiteral("Command1"), new QPushButton(QStringLiteral("Salir")));

    auto* g = new QGridLayout(this);
    g->addWidget(LISTA, 0, 0, 7, 1);
    g->addWidget(Etiqueta(this, QStringLiteral("Label1"), QStringLiteral("Nombre del sector"), Nombre), 0, 1);
    g->addWidget(Nombre, 0, 2);
    g->addWidget(HAB, 1, 2);
    g->addWidget(PSDA, 2, 2);
    g->addWidget(Etiqueta(this, QStringLiteral("Label2"), QStringLiteral("Cantidad"), CantDias), 3, 1);
    g->addWidget(CantDias, 3, 2);
    g->addWidget(Etiqueta(this, QStringLiteral("Label3"), QStringLiteral("PID"), LblPid), 4, 1);
    g->addWidget(LblPid, 4, 2);
    g->addWidget(Nuevo, 5, 1);
    g->addWidget(AM, 5, 2);
    g->addWidget(Command1, 6, 2);

    connect(LISTA, &QListWidget::itemDoubleClicked, this, &AbmSect::LISTA_DblClick);
    connect(CantDias, &QComboBox::currentTextChanged, this, &AbmSect::CantDias_Change);
    connect(PSDA, &QCheckBox::toggled, this, &AbmSect::PSDA_Click);
    connect(Nuevo, &QPushButton::clicked, this, &AbmSect::Nuevo_Click);
    connect(AM, &QPushButton::clicked, this, &AbmSect::AM_Click);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);

    Form_Load();
}

void AbmSect::Form_Load()
{
    CargarLista();
    // With rows 0 through Cantidad listed, Cantidad + 2 is one more than the number of rows:
    // Cantidad 4 lists five sectors and proposes 6.
    LblPid->setText(QString::number(sectores_.Cantidad + 2));
}

void AbmSect::CargarLista()
{
    LISTA->clear();
    Protegido(ctx_, this, [&] { sectores_ = sectores::ListarSectores(ctx_.sesion); });
    // The bound is inclusive because Cantidad is taken as the last index, as in LISTA_DblClick.
    for (int i = 0; i <= sectores_.Cantidad; ++i)
        LISTA->addItem(QString::number(sectores_.PID[i]) + QLatin1Char(' ') + sectores_.CENTRO[i]);
}

void AbmSect::LISTA_DblClick()
{
    const int i = LISTA->currentRow();
    if (i < 0 || i > sectores_.Cantidad)
        return;
    Editar(sectores_.PID[i]);
    Nombre->setText(sectores_.CENTRO[i]);
    // A sector with past days checks PSDA; a sector with none leaves that to CantDias_Change
    // below.
    if (sectores_.PerDiaAnt[i] > 0)
        PSDA->setChecked(true);
    CantDias->setEditText(QStringLiteral("%1").arg(sectores_.PerDiaAnt[i], 2, 10, QLatin1Char('0')));
    // Called directly because setting the text already shown emits no change signal: if PSDA was
    // checked by hand while 00 showed, a sector with 0 days would otherwise keep it checked.
    CantDias_Change();
    HAB->setChecked(sectores_.HABILITADO[i] != 0);
}

void AbmSect::Editar(qint16 pid)
{
    editado_ = pid;
    AM->setText(QStringLiteral("Modificar"));
    LblPid->setText(QString::number(pid));
}

void AbmSect::CantDias_Change()
{
    // Any text but "00" checks the box, e.g. "03"; checking it from here reaches PSDA_Click, which
    // does nothing while checked, so the two stop there.
    PSDA->setChecked(CantDias->currentText() != QStringLiteral("00"));
}

void AbmSect::PSDA_Click()
{
    // Unchecking sets 00, whose change signal unchecks PSDA again; it is already unchecked, so no
    // further toggle follows.
    if (!PSDA->isChecked())
        CantDias->setEditText(QStringLiteral("00"));
}

void AbmSect::Nuevo_Click()
{
    // Form_Load runs first, to reload the list and show the proposed PID.
    Form_Load();
    editado_ = 0;
    AM->setText(QStringLiteral("Agregar"));
    Nombre->clear();
    PSDA->setChecked(false);
    HAB->setChecked(false);
    CantDias->setEditText(QStringLiteral("00"));
}

void AbmSect::AM_Click()
{
    const QString nombre = Nombre->text().trimmed();
    if (nombre.isEmpty()) {
        ctx_.mensajes.Informar(this, QStringLiteral("Escriba el nombre del sector"));
        return;
    }
    const auto leidos = cifras::LeerNumero(CantDias->currentText());
    // The text must read as a number no greater than kMaxDias: "07" passes as 7 and "11" is
    // refused.
    if (!leidos || *leidos > kMaxDias) {
        ctx_.mensajes.Informar(this, QStringLiteral("La cantidad de días anteriores debe ser un número de 0 a 10"));
        return;
    }
    const auto dias = static_cast<qint16>(*leidos);
    const qint16 habilitado = HAB->isChecked() ? 1 : 0;
    // 0 adds and takes the PID the add returns; any other PID is modified in place.
    qint16 pid = editado_;
    const bool guardado = Protegido(ctx_, this, [&] {
        if (pid == 0)
            pid = sectores::AgregarSector(ctx_.sesion, nombre, habilitado, dias);
        else
            sectores::ModificarSector(ctx_.sesion, pid, nombre, habilitado, dias);
    });
    if (!guardado)
        return;
    CargarLista();
    // Stays on the saved sector so the next click modifies it instead of adding it again.
    Editar(pid);
}
