/*
 * Builds the ledger screen: two day boxes, a user box and an operation list above a grid, with a
 * count and the export, preview and exit buttons below. Consultar_Click checks the days and the
 * filter, then hands the grid a source that reads rows as they come into sight. It stores the
 * filter in Filtro only after that call gets through. The grid's model signals either that the
 * list is complete, which lets Contar enable export and preview, or that a read broke off, which
 * reports how many rows arrived. Export and preview read the ledger again with the stored filter
 * rather than from the grid.
 */
#include "Movimientos.h"

#include "Contexto.h"
#include "GrillaMovimientos.h"
#include "controls/Etiqueta.h"
#include "controls/Grilla.h"
#include "data/Fechas.h"
#include "report/HojaMovimientos.h"
#include "startup/Sesion.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Rows read at a time for an export or a print.
constexpr int kFilasPorLectura = 5000;

}  // namespace

// Construir runs first so the day boxes exist before HoyEnLasFechas writes into them.
FrmMovimientos::FrmMovimientos(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("FrmMovimientos"));
    setWindowTitle(QStringLiteral("Movimientos de boletos"));
    Construir();
    HoyEnLasFechas();
}

void FrmMovimientos::Construir()
{
    txtDesde = Caja("txtDesde");
    txtHasta = Caja("txtHasta");
    txtUsuario = Caja("txtUsuario");
    cboOperacion = new QComboBox(this);
    cboOperacion->setObjectName(QStringLiteral("cboOperacion"));
    // "Todas" carries no data, so Consultar_Click passes libro::DeCodigo an empty code for it;
    // every other entry carries its operation's code.
    cboOperacion->addItem(QStringLiteral("Todas"));
    for (libro::Operacion op : libro::Operaciones())
        cboOperacion->addItem(libro::Descripcion(op), libro::Codigo(op));
    cmdConsultar = new QPushButton(QStringLiteral("Consultar"), this);
    cmdConsultar->setObjectName(QStringLiteral("cmdConsultar"));
    msf = new Grilla(this);
    msf->setObjectName(QStringLiteral("msf"));
    // Titles and widths are set now so the columns show before any query has run.
    grilla_movimientos::Disenar(*msf);
    lblCantidad = Etiqueta(this, QStringLiteral("lblCantidad"), QString());
    cmdExportar = new QPushButton(QStringLiteral("Exportar"), this);
    cmdExportar->setObjectName(QStringLiteral("cmdExportar"));
    // Export and preview stay off until a list has been read completely (see Contar).
    cmdExportar->setEnabled(false);
    cmdVista = new QPushButton(QStringLiteral("Vista de impresión"), this);
    cmdVista->setObjectName(QStringLiteral("cmdVista"));
    cmdVista->setEnabled(false);
    cmdSalir = new QPushButton(QStringLiteral("Salir"), this);
    cmdSalir->setObjectName(QStringLiteral("cmdSalir"));

    auto* filtro = new QHBoxLayout;
    filtro->addWidget(Etiqueta(this, QStringLiteral("lblDesde"), QStringLiteral("Desde (dd/mm/aaaa):"), txtDesde));
    filtro->addWidget(txtDesde);
    filtro->addWidget(Etiqueta(this, QStringLiteral("lblHasta"), QStringLiteral("Hasta:"), txtHasta));
    filtro->addWidget(txtHasta);
    filtro->addWidget(Etiqueta(this, QStringLiteral("lblUsuario"), QStringLiteral("Usuario:"), txtUsuario));
    filtro->addWidget(txtUsuario);
    filtro->addWidget(Etiqueta(this, QStringLiteral("lblOperacion"), QStringLiteral("Operación:"), cboOperacion));
    filtro->addWidget(cboOperacion);
    filtro->addWidget(cmdConsultar);
    filtro->addStretch();
    auto* pie = new QHBoxLayout;
    pie->addWidget(lblCantidad, 1);
    pie->addWidget(cmdExportar);
    pie->addWidget(cmdVista);
    pie->addWidget(cmdSalir);
    auto* v = new QVBoxLayout(this);
    v->addLayout(filtro);
    v->addWidget(Etiqueta(this, QStringLiteral("lblMovimientos"), QStringLiteral("Movimientos:"), msf));
    v->addWidget(msf, 1);
    v->addLayout(pie);
    txtDesde->setFocus();

    connect(cmdConsultar, &QPushButton::clicked, this, &FrmMovimientos::Consultar_Click);
    connect(cmdExportar, &QPushButton::clicked, this, &FrmMovimientos::Exportar_Click);
    connect(cmdVista, &QPushButton::clicked, this,
            [this] { MostrarVistaPrevia(ctx_, this, Informe(), QStringLiteral("Movimientos de boletos")); });
    connect(cmdSalir, &QPushButton::clicked, this, &QWidget::close);
    // completa comes once the source has delivered every row; fallo comes when a read breaks off,
    // with the rows read so far still in the grid.
    connect(msf->modelo(), &ModeloGrilla::completa, this, &FrmMovimientos::Contar);
    connect(msf->modelo(), &ModeloGrilla::fallo, this, [this](const QString& error) {
        // Rows() counts the title row, hence the minus one.
        lblCantidad->setText(QStringLiteral("Lista incompleta: %1 movimientos leídos.").arg(msf->Rows() - 1));
        ctx_.mensajes.ErrorBaseDeDatos(this, ErrorBD(error));
    });
}

// Enter in any filter box runs the query, as pressing "Consultar" would.
QLineEdit* FrmMovimientos::Caja(const char* nombre)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(nombre));
    connect(e, &QLineEdit::returnPressed, this, &FrmMovimientos::Consultar_Click);
    return e;
}

// Today's movements are what is asked for most; the server says which day that is.
void FrmMovimientos::HoyEnLasFechas()
{
    // When the server can't be asked, neither box is written, so both ends of the range stay open.
    Protegido(ctx_, this, [&] {
        const QString hoy = FechaCorta(ctx_.sesion.FechaServidor());
        txtDesde->setText(hoy);
        txtHasta->setText(hoy);
    });
}

std::optional<QDate> FrmMovimientos::Dia(QLineEdit* caja, const QString& cual)
{
    const QString tecleado = caja->text();
    // An empty box gives a null QDate, not nullopt: the query goes on with that end of the range
    // open, and Pedido leaves it out of the heading.
    if (tecleado.trimmed().isEmpty())
        return QDate();
    // Short forms are completed with the year of this machine's clock, whereas HoyEnLasFechas
    // takes the server's day.
    const QString expandida = fechas::ExpandirFecha(tecleado.trimmed(), QDate::currentDate().year());
    const QDate d = fechas::LeerFecha(expandida);
    if (!d.isValid()) {
        ctx_.mensajes.Informar(
            this, QStringLiteral("La fecha %1 \"%2\" no es válida: escríbala como dd/mm/aaaa.").arg(cual, tecleado));
        caja->setFocus();
        return std::nullopt;
    }
    // The box is rewritten in full so the user sees the exact day that was used.
    caja->setText(expandida);
    return d;
}

void FrmMovimientos::Consultar_Click()
{
    // The days are checked in turn; the first unreadable one stops the query, with focus already
    // on its box.
    const auto desde = Dia(txtDesde, QStringLiteral("inicial"));
    if (!desde)
        return;
    const auto hasta = Dia(txtHasta, QStringLiteral("final"));
    if (!hasta)
        return;
    libro::Filtro f{*desde, *hasta, txtUsuario->text(), libro::DeCodigo(cboOperacion->currentData().toString())};
    // A non-empty Rechazo is the reason the filter is refused, and the query stops before the grid
    // is touched.
    const QString rechazo = libro::Rechazo(f);
    if (!rechazo.isEmpty()) {
        ctx_.mensajes.Informar(this, rechazo + QStringLiteral("."));
        txtDesde->setFocus();
        return;
    }
    // Filtro changes only when Listar got through, so Pedido and Informe keep following the last
    // listing that started.
    if (!Protegido(ctx_, this, [&] { grilla_movimientos::Listar(*msf, ctx_.sesion, f); }))
        return;
    Filtro = f;
    // A long list goes on filling; what acts on the whole of it waits until it is all in.
    if (msf->modelo()->leyendo()) {
        lblCantidad->setText(QStringLiteral("Leyendo los movimientos…"));
        cmdExportar->setEnabled(false);
        cmdVista->setEnabled(false);
    }
}

void FrmMovimientos::Contar()
{
    // Minus the title row, as in the failure message.
    const int n = msf->Rows() - 1;
    lblCantidad->setText(n == 1 ? QStringLiteral("1 movimiento.") : QStringLiteral("%1 movimientos.").arg(n));
    cmdExportar->setEnabled(true);
    cmdVista->setEnabled(true);
}

// What was asked for, in words, for the head of the exported sheet.
QString FrmMovimientos::Pedido() const
{
    QStringList partes;
    if (Filtro.desde.isValid())
        partes << QStringLiteral("desde el %1").arg(FechaCorta(Filtro.desde));
    if (Filtro.hasta.isValid())
        partes << QStringLiteral("hasta el %1").arg(FechaCorta(Filtro.hasta));
    if (!Filtro.usuario.trimmed().isEmpty())
        partes << QStringLiteral("usuario %1").arg(Filtro.usuario);
    if (Filtro.operacion)
        partes << QStringLiteral("operación: %1").arg(libro::Descripcion(*Filtro.operacion));
    return partes.isEmpty() ? QStringLiteral("Todos los movimientos")
                            : QStringLiteral("Movimientos ") + partes.join(", ");
}

Hoja FrmMovimientos::Informe() const
{
    // Read again a page at a time: the grid holds only the rows in sight.
    return hoja_movimientos::Armar(QStringLiteral("MOVIMIENTOS DE BOLETOS"), Pedido(), [this](qint64 despues) {
        // Each call asks for at most kFilasPorLectura rows after key despues. It uses the stored
        // Filtro, not the boxes as they stand now.
        return libro::ListarDespues(ctx_.sesion, Filtro, despues, kFilasPorLectura);
    });
}

void FrmMovimientos::Exportar_Click()
{
    // The sheet is built anew at each click, reading the whole filtered ledger again.
    EntregarHoja(ctx_, this, Informe(), QStringLiteral("Movimientos de boletos.xlsx"));
}
