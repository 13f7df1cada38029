/*
 * Builds the booklet maintenance screen: three query choices on top, a frame holding the form
 * filter beside the grid, and a pop-up action, also on Supr, that deletes or unassigns the marked
 * row. At start CargarFormulas reads the forms and builds the filter's radio buttons, handing
 * tmrsalir along; that timer closes the window when it fires. Choosing a query records it in
 * Opcion and redraws the grid. The free-stock choice waits for CONSULTAR with a form picked, while
 * the other two list at once. BRRDEs_Click reads the row's numbers from the columns that suit
 * Opcion, and after a confirmed action it redraws the same query.
 */
#include "ABMLIBRECO.h"

#include "Contexto.h"
#include "controls/Grilla.h"
#include "controls/Opcion.h"
#include "data/Cifras.h"
#include "data/Librecos.h"
#include "queries/ListasLibrecos.h"
#include "startup/Sesion.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

using listas_librecos::Pantalla;

ABMLIBRECO::ABMLIBRECO(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("ABMLIBRECO"));
    setWindowTitle(QStringLiteral("ABM DE LIBRECOS"));
    Construir();
    CargarFormulas();
}

void ABMLIBRECO::Construir()
{
    FrmCon2 = new QGroupBox(QStringLiteral("CONSULTAS"), this);
    FrmCon2->setObjectName(QStringLiteral("FrmCon2"));
    auto* opciones = new QHBoxLayout(FrmCon2);
    // The index i is both the button's position and the Opcion value used by every method below.
    const char* titulos[3] = {"Librecos sin asignar", "Librecos asignados sin usar", "Librecos con boletos rendidos"};
    for (int i = 0; i < 3; ++i) {
        oSelCon[i] = new QRadioButton(QString::fromLatin1(titulos[i]), FrmCon2);
        oSelCon[i]->setObjectName(QStringLiteral("oSelCon(%1)").arg(i));
        opciones->addWidget(oSelCon[i]);
        AlElegir(oSelCon[i], this, [this, i] { oSelCon_Click(i); });
    }

    FrmCon = new QGroupBox(QStringLiteral("Librecos"), this);
    FrmCon->setObjectName(QStringLiteral("FrmCon"));
    FrmFormula = new QGroupBox(QStringLiteral("FORMULA:"), FrmCon);
    FrmFormula->setObjectName(QStringLiteral("FrmFormula"));
    CMDCONSULTA = new QPushButton(QStringLiteral("CONSULTAR"), FrmFormula);
    CMDCONSULTA->setObjectName(QStringLiteral("CMDCONSULTA"));
    msf = new Grilla(FrmCon);
    msf->setObjectName(QStringLiteral("msf"));
    msf->setAccessibleName(QStringLiteral("Librecos"));
    // The filter stands beside the grid; without it the grid takes the whole frame.
    auto* marco = new QHBoxLayout(FrmCon);
    marco->addWidget(FrmFormula);
    marco->addWidget(msf, 1);

    Command1 = new QPushButton(QStringLiteral("Salir"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(FrmCon2);
    v->addWidget(FrmCon, 1);
    v->addWidget(Command1, 0, Qt::AlignRight);

    tmrsalir = new QTimer(this);
    tmrsalir->setObjectName(QStringLiteral("tmrsalir"));
    // The handler stops the timer before closing, so once started it closes the window only once,
    // about 10 ms later.
    tmrsalir->setInterval(10);
    mnu = new QMenu(this);
    mnu->setObjectName(QStringLiteral("mnu"));
    BRRDEs = mnu->addAction(QStringLiteral("Borrar / Desasignar"));
    BRRDEs->setObjectName(QStringLiteral("BRRDEs"));
    // Supr on the grid does it too, on the marked row.
    BRRDEs->setShortcut(QKeySequence(Qt::Key_Delete));
    // Supr triggers the action only while focus is in the grid or one of its children.
    BRRDEs->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    msf->addAction(BRRDEs);

    connect(CMDCONSULTA, &QPushButton::clicked, this, &ABMLIBRECO::CMDCONSULTA_Click);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    connect(tmrsalir, &QTimer::timeout, this, [this] {
        tmrsalir->stop();
        close();
    });
    connect(BRRDEs, &QAction::triggered, this, &ABMLIBRECO::BRRDEs_Click);
    connect(msf, &Grilla::DblClick, this, [this] { msf->setSort(1); });
    // Reports database errors that happen while the grid is reading rows.
    connect(msf->modelo(), &ModeloGrilla::fallo, this,
            [this](const QString& error) { ctx_.mensajes.ErrorBaseDeDatos(this, ErrorBD(error)); });
    // Only a right click opens the menu, at the pointer, mapped from viewport coordinates.
    connect(msf, &Grilla::MouseDown, this, [this](Qt::MouseButton boton, QPoint posicion) {
        if (boton == Qt::RightButton)
            mnu->popup(msf->viewport()->mapToGlobal(posicion));
    });
}

void ABMLIBRECO::CargarFormulas()
{
    // When the forms can't be read nothing else runs, so Seleccion stays empty and
    // CMDCONSULTA_Click does nothing.
    if (!listas_librecos::LeerFormulas(ctx_, this, *tmrsalir, Formulas))
        return;
    Seleccion =
        listas_librecos::ArmarFiltro(*FrmFormula, *CMDCONSULTA, Formulas, [this](int k) { FormulaSel = k + 1; });
    listas_librecos::DisenoApertura(*msf);
}

void ABMLIBRECO::oSelCon_Click(int i)
{
    Opcion = i;
    // The choices are disabled and the grid is hidden while it is rebuilt, so no other choice can
    // be clicked meanwhile.
    FrmCon2->setEnabled(false);
    msf->hide();
    FrmCon->hide();
    // Free stock is listed per form: only the layout is set here, and CONSULTAR fills it.
    if (i == 0) {
        FrmCon->show();
        FrmFormula->show();
        listas_librecos::Diseno(*msf, 0, Pantalla::Mantenimiento);
    } else {
        FrmFormula->hide();
        if (i == 1)
            FrmCon->show();
        ListaLibrecos l;
        // Choices 1 and 2 ask ListarLibrecos for 0 and 1. When the read fails, the grid is still
        // laid out and filled from the unread list.
        Protegido(ctx_, this, [&] { l = librecos::ListarLibrecos(ctx_.sesion, static_cast<qint16>(i - 1)); });
        listas_librecos::Diseno(*msf, i, Pantalla::Mantenimiento);
        listas_librecos::Llenar(*msf, i, l, Pantalla::Mantenimiento);
        FrmCon->show();
    }
    msf->show();
    FrmCon2->setEnabled(true);
}

void ABMLIBRECO::CMDCONSULTA_Click()
{
    const int todos = static_cast<int>(Seleccion.size());
    if (todos == 0)
        return;
    // With no filter picked, the last one is checked and used: with 4 filters, FormulaSel becomes
    // 4.
    if (FormulaSel == 0) {
        Seleccion.last()->setChecked(true);
        FormulaSel = todos;
    }
    msf->hide();
    // The grid is laid out afresh first, so rows from an earlier query don't mix with the new
    // ones.
    listas_librecos::Diseno(*msf, 0, Pantalla::Mantenimiento);
    Protegido(ctx_, this,
              [&] { listas_librecos::ListarRangos(*msf, ctx_.sesion, Formulas, FormulaSel, Pantalla::Mantenimiento); });
    msf->show();
}

void ABMLIBRECO::BRRDEs_Click()
{
    // Nothing happens when only the title row exists or when the title row is the marked one.
    if (msf->Rows() <= 1 || msf->Row() == 0)
        return;
    const int f = msf->Row();
    bool hecho = true;
    // Columns by query: free stock holds the key in 0 and the range in 1 and 2; assigned unused
    // booklets hold the range in 6 and 7, plus column 11, which may be empty.
    if (Opcion == 0) {
        // A cell that isn't a number leaves hecho true, so the list is simply redrawn.
        if (const auto r = Entero(0, f), desde = Entero(1, f), hasta = Entero(2, f); r && desde && hasta)
            hecho = Borrar({*r, *desde, *hasta});
    } else if (Opcion == 1) {
        if (const auto r = Entero(0, f), desde = Entero(6, f), hasta = Entero(7, f); r && desde && hasta)
            hecho = Desasignar({*r, *desde, *hasta, Entero(11, f)});
    } else
        ctx_.mensajes.Informar(this, QStringLiteral("No se puede desasignar con boletos rendidos"));
    // The list is redrawn after every outcome except a cancel, so the grid shows what the database
    // holds now.
    if (hecho)
        oSelCon_Click(Opcion);
}

std::optional<qint32> ABMLIBRECO::Entero(int col, int fila) const
{
    return cifras::LeerNumero32(msf->TextMatrix(fila, col));
}

// False when the user cancels.
bool ABMLIBRECO::Borrar(const librecos::RangoElegido& rango)
{
    // A cancel returns false, and the grid stays as it is.
    if (ctx_.mensajes.Mostrar(this, QStringLiteral("Esta seguro que desea borrar el libreco?"),
                              Mensajes::Icono::Ninguno, Mensajes::Botones::AceptarCancelar,
                              QStringLiteral("Borrar libreco"))
        == Mensajes::Respuesta::Cancelar)
        return false;
    bool borrado = true;
    // When the call itself fails, borrado stays true, so only a refusal from BorrarRango gets this
    // message; the list is redrawn either way.
    if (Protegido(ctx_, this, [&] { borrado = librecos::BorrarRango(ctx_.sesion, rango); }) && !borrado)
        ctx_.mensajes.Informar(this, QStringLiteral("El rango %1 ya no está libre: no se borró.").arg(rango.pid));
    return true;
}

// False when the user cancels.
bool ABMLIBRECO::Desasignar(const librecos::LibrecoVisto& libreco)
{
    if (ctx_.mensajes.Mostrar(this, QStringLiteral("Esta seguro que desea desasignar libreco?"),
                              Mensajes::Icono::Ninguno, Mensajes::Botones::AceptarCancelar,
                              QStringLiteral("Borrar libreco"))
        == Mensajes::Respuesta::Cancelar)
        return false;
    // r starts as Hecha, so only a result actually returned by the call can bring up a message.
    auto r = librecos::Desasignacion::Hecha;
    // A failed call still returns true, so the list is redrawn.
    if (!Protegido(ctx_, this, [&] { r = librecos::DesasignarLibreco(ctx_.sesion, libreco); }))
        return true;
    if (r == librecos::Desasignacion::ConBoletosRendidos)
        ctx_.mensajes.Informar(this, QStringLiteral("No se puede desasignar con boletos rendidos"));
    else if (r == librecos::Desasignacion::NoEncontrado)
        ctx_.mensajes.Informar(this, QStringLiteral("El libreco %1 ya no está asignado.").arg(libreco.pid));
    return true;
}
