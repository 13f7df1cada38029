/*
 * Runs the ticket reconciliation screen, which has two tabs. The first tab reads an optional form
 * number and fetches the reconciliation and the ledger check inside one Protegido call. It shows
 * the ledger verdict, keeps the result with its time in Ultima and Momento, and fills the totals
 * and runs grids from that result. The second tab lists one ticket's movements. Double-clicking a
 * missing or duplicate run looks up its first ticket there. Each tab's export and print-preview
 * buttons stay disabled until that tab has a result. The reports are built from the kept data, not
 * from the grids.
 */
#include "Conciliacion.h"

#include "Contexto.h"
#include "GrillaMovimientos.h"
#include "controls/Etiqueta.h"
#include "controls/Grilla.h"
#include "data/Cifras.h"
#include "report/HojaConciliacion.h"
#include "report/HojaMovimientos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace {

// Must match the order of the addTab calls in the constructor, where the history page is added
// second. The focus rule and the double-click jump both rely on it.
constexpr int kPestanaHistoria = 1;

// The export and the print preview of a tab, side by side at its right.
QHBoxLayout* AlaDerecha(std::initializer_list<QWidget*> botones)
{
    auto* h = new QHBoxLayout;
    h->addStretch();
    for (QWidget* b : botones)
        h->addWidget(b);
    return h;
}

// The object name lets the button be found by name, separately from its visible text.
QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    return b;
}

// Resets the grid to the single header row and sets as many columns as there are titles. anchos is
// indexed by the same column, so it needs at least as many entries as titulos.
void Titulos(Grilla& g, const QStringList& titulos, const QVector<int>& anchos)
{
    g.setRows(1);
    g.setCols(static_cast<int>(titulos.size()));
    for (int c = 0; c < titulos.size(); ++c) {
        g.setTextMatrix(0, c, titulos[c]);
        g.setColWidth(c, anchos[c]);
    }
}

// Nine columns, and Totales fills them in this same order. Only the last one, Estado, is given its
// own alignment.
void DisenarTotales(Grilla& g)
{
    Titulos(g,
            {QStringLiteral("Formulario"), QStringLiteral("Recibidos"), QStringLiteral("Retirados"),
             QStringLiteral("Libres"), QStringLiteral("En librecos"), QStringLiteral("Vendidos"),
             QStringLiteral("Anulados"), QStringLiteral("Diferencia"), QStringLiteral("Estado")},
            {1100, 1100, 1100, 1100, 1200, 1100, 1100, 1100, 1300});
    g.setColAlignment(8, 1);
}

// Column 2 holds "Desde", the first ticket of a run, which Tramos_DblClick reads.
void DisenarTramos(Grilla& g)
{
    Titulos(g,
            {QStringLiteral("Tipo"), QStringLiteral("Formulario"), QStringLiteral("Desde"), QStringLiteral("Hasta"),
             QStringLiteral("Cantidad")},
            {1300, 1100, 1300, 1300, 1100});
    g.setColAlignment(0, 1);
}

QString Estado(bool cuadra)
{
    return cuadra ? QStringLiteral("Cuadra") : QStringLiteral("No cuadra");
}

// Gives one row of cells in header order. Diferencia is esperados() - contados(), so 100 expected
// and 98 counted shows "2". The Estado text added last brings the count to nine, matching
// DisenarTotales.
QStringList Totales(const conciliacion::PorFormula& p)
{
    const qint64 cifras[] = {p.formula,    p.recibidos, p.retirados, p.libres,
                             p.enLibrecos, p.vendidos,  p.anulados,  p.esperados() - p.contados()};
    QStringList celdas;
    for (qint64 n : cifras)
        celdas << QString::number(n);
    return celdas << Estado(p.cuadra());
}

// Adds one row per run, in the order given, tagged with its type and form number.
void AgregarTramos(QVector<QStringList>& filas, const QString& tipo, qint32 formula,
                   const QVector<conciliacion::Tramo>& tramos)
{
    for (const conciliacion::Tramo& t : tramos)
        filas << QStringList{tipo, QString::number(formula), QString::number(t.desde), QString::number(t.hasta),
                             QString::number(t.cantidad())};
}

// The pointer to member picks which list is summed, faltantes or duplicados. It adds the cantidad
// of every run in every form, so it counts tickets, not runs.
qint64 Suma(const QVector<conciliacion::PorFormula>& formulas,
            QVector<conciliacion::Tramo> conciliacion::PorFormula::*lista)
{
    qint64 n = 0;
    for (const conciliacion::PorFormula& p : formulas) {
        for (const conciliacion::Tramo& t : p.*lista)
            n += t.cantidad();
    }
    return n;
}

// The cases are checked in this order. With no forms and no sales mismatches, there is nothing to
// reconcile, even before cuadra() is asked. Otherwise the verdict says it balances, or it gives
// the missing and duplicate counts.
QString Resultado(const conciliacion::Conciliacion& c)
{
    if (c.formulas.isEmpty() && c.ventas.isEmpty())
        return QStringLiteral("No hay boletos que conciliar.");
    if (c.cuadra())
        return QStringLiteral("Cuadra: recibidos - retirados = libres + en librecos + vendidos + anulados.");
    QString r = QStringLiteral("No cuadra: %1 boletos faltantes y %2 duplicados, listados abajo.")
                    .arg(Suma(c.formulas, &conciliacion::PorFormula::faltantes))
                    .arg(Suma(c.formulas, &conciliacion::PorFormula::duplicados));
    // A kept sales total that is not what its runs sum to: the sales screens would show it wrong.
    if (c.ventas.size() == 1)
        r += QStringLiteral(" Un total de ventas no es lo rendido: %1.").arg(totales::Texto(c.ventas.first()));
    else if (c.ventas.size() > 1)
        r += QStringLiteral(" %1 totales de ventas no son lo rendido; el primero: %2.")
                 .arg(c.ventas.size())
                 .arg(totales::Texto(c.ventas.first()));
    return r;
}

}  // namespace

// Both tab pages are built before the focus code runs, because they create txtFormula and
// txtBoleto, which the lambda and the last line use.
FrmConciliacion::FrmConciliacion(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("FrmConciliacion"));
    setWindowTitle(QStringLiteral("Conciliación de boletos"));
    Pestanas = new QTabWidget(this);
    Pestanas->setObjectName(QStringLiteral("Pestanas"));
    Pestanas->addTab(ConstruirFormulas(), QStringLiteral("Por formulario"));
    Pestanas->addTab(ConstruirHistoria(), QStringLiteral("Historia de un boleto"));
    cmdSalir = Boton(this, "cmdSalir", QStringLiteral("Salir"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(Pestanas, 1);
    v->addWidget(cmdSalir, 0, Qt::AlignRight);

    // Switching tabs puts the focus in that tab's entry box. Any index other than the history tab
    // counts as the form tab.
    connect(Pestanas, &QTabWidget::currentChanged, this,
            [this](int i) { (i == kPestanaHistoria ? txtBoleto : txtFormula)->setFocus(); });
    connect(cmdSalir, &QPushButton::clicked, this, &QWidget::close);
    txtFormula->setFocus();
}

// The page is made without a parent, and addTab takes it in. The members created here are used by
// every later step of the first tab.
QWidget* FrmConciliacion::ConstruirFormulas()
{
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("PorFormula"));
    txtFormula = new QLineEdit(p);
    txtFormula->setObjectName(QStringLiteral("txtFormula"));
    auto* lblFormula =
        Etiqueta(p, QStringLiteral("lblFormula"), QStringLiteral("Formulario (vacío: todos):"), txtFormula);
    cmdConciliar = Boton(p, "cmdConciliar", QStringLiteral("Conciliar"));
    msf = new Grilla(p);
    msf->setObjectName(QStringLiteral("msf"));
    auto* lblTotales = Etiqueta(p, QStringLiteral("lblTotales"), QStringLiteral("Boletos por formulario:"), msf);
    // Whether the ledger the figures rest on is whole, above them.
    lblLibro = Etiqueta(p, QStringLiteral("lblLibro"), QString());
    lblLibro->setWordWrap(true);
    // Shown once there is a verdict: an empty line would part the request from the figures.
    lblLibro->hide();
    // Left empty here; MostrarConciliacion writes the verdict into it.
    lblResultado = Etiqueta(p, QStringLiteral("lblResultado"), QString());
    lblResultado->setWordWrap(true);
    QFont negrita = lblResultado->font();
    negrita.setBold(true);
    lblResultado->setFont(negrita);
    msfTramos = new Grilla(p);
    msfTramos->setObjectName(QStringLiteral("msfTramos"));
    auto* lblTramos =
        Etiqueta(p, QStringLiteral("lblTramos"), QStringLiteral("Boletos faltantes y duplicados:"), msfTramos);
    cmdExportar = Boton(p, "cmdExportar", QStringLiteral("Exportar"));
    // Stays disabled until MostrarConciliacion has run, because the export and the preview read
    // Ultima, which is empty until then.
    cmdExportar->setEnabled(false);
    cmdVistaConciliacion = Boton(p, "cmdVistaConciliacion", QStringLiteral("Vista de impresión"));
    cmdVistaConciliacion->setEnabled(false);
    // The header rows are laid out before sizeHint is read, so the minimum width covers every
    // column's width.
    DisenarTotales(*msf);
    DisenarTramos(*msfTramos);
    // Every column in sight when the screen opens, however small the desktop would make it.
    msf->setMinimumWidth(msf->sizeHint().width());
    msfTramos->setMinimumWidth(msfTramos->sizeHint().width());

    auto* pedido = new QHBoxLayout;
    pedido->addWidget(lblFormula);
    pedido->addWidget(txtFormula);
    pedido->addWidget(cmdConciliar);
    pedido->addStretch();
    auto* v = new QVBoxLayout(p);
    v->addLayout(pedido);
    v->addWidget(lblLibro);
    v->addWidget(lblTotales);
    v->addWidget(msf, 2);
    v->addWidget(lblResultado);
    v->addWidget(lblTramos);
    v->addWidget(msfTramos, 1);
    v->addLayout(AlaDerecha({cmdExportar, cmdVistaConciliacion}));

    // Enter in the box and the button run the same request.
    connect(txtFormula, &QLineEdit::returnPressed, this, &FrmConciliacion::Conciliar_Click);
    connect(cmdConciliar, &QPushButton::clicked, this, &FrmConciliacion::Conciliar_Click);
    connect(msfTramos, &Grilla::DblClick, this, &FrmConciliacion::Tramos_DblClick);
    connect(cmdExportar, &QPushButton::clicked, this, &FrmConciliacion::ExportarConciliacion_Click);
    // Each click builds a new sheet from the kept result.
    connect(cmdVistaConciliacion, &QPushButton::clicked, this, [this] {
        MostrarVistaPrevia(ctx_, this, InformeConciliacion(), QStringLiteral("Conciliacion de boletos"));
    });
    return p;
}

// Builds the second tab in the same way as the first: an entry box, a grid, a summary line and the
// disabled export and preview buttons.
QWidget* FrmConciliacion::ConstruirHistoria()
{
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("HistoriaBoleto"));
    txtBoleto = new QLineEdit(p);
    txtBoleto->setObjectName(QStringLiteral("txtBoleto"));
    auto* lblBoleto = Etiqueta(p, QStringLiteral("lblBoleto"), QStringLiteral("Número de boleto:"), txtBoleto);
    cmdHistoria = Boton(p, "cmdHistoria", QStringLiteral("Buscar"));
    msfHistoria = new Grilla(p);
    msfHistoria->setObjectName(QStringLiteral("msfHistoria"));
    auto* lblMovimientos =
        Etiqueta(p, QStringLiteral("lblMovimientos"), QStringLiteral("Movimientos del boleto:"), msfHistoria);
    lblHistoria = Etiqueta(p, QStringLiteral("lblHistoria"), QString());
    cmdExportarHistoria = Boton(p, "cmdExportarHistoria", QStringLiteral("Exportar"));
    cmdExportarHistoria->setEnabled(false);
    cmdVistaHistoria = Boton(p, "cmdVistaHistoria", QStringLiteral("Vista de impresión"));
    cmdVistaHistoria->setEnabled(false);
    // Sets up the grid's columns here; grilla_movimientos::Llenar fills the rows after each
    // search.
    grilla_movimientos::Disenar(*msfHistoria);

    auto* pedido = new QHBoxLayout;
    pedido->addWidget(lblBoleto);
    pedido->addWidget(txtBoleto);
    pedido->addWidget(cmdHistoria);
    pedido->addStretch();
    auto* v = new QVBoxLayout(p);
    v->addLayout(pedido);
    v->addWidget(lblMovimientos);
    v->addWidget(msfHistoria, 1);
    v->addWidget(lblHistoria);
    v->addLayout(AlaDerecha({cmdExportarHistoria, cmdVistaHistoria}));

    connect(txtBoleto, &QLineEdit::returnPressed, this, &FrmConciliacion::Historia_Click);
    connect(cmdHistoria, &QPushButton::clicked, this, &FrmConciliacion::Historia_Click);
    connect(cmdExportarHistoria, &QPushButton::clicked, this, &FrmConciliacion::ExportarHistoria_Click);
    connect(cmdVistaHistoria, &QPushButton::clicked, this,
            [this] { MostrarVistaPrevia(ctx_, this, InformeHistoria(), NombreHistoria()); });
    return p;
}

// An empty or all-space box asks for every form, as the label says. Text that is not a number gets
// a message, and the screen keeps whatever it showed before.
void FrmConciliacion::Conciliar_Click()
{
    const QString tecleado = txtFormula->text();
    std::optional<qint32> formula;
    if (!tecleado.trimmed().isEmpty()) {
        const auto n = cifras::LeerNumero(tecleado);
        if (!n) {
            ctx_.mensajes.Informar(this, QStringLiteral("El formulario debe ser un número: \"%1\".").arg(tecleado));
            return;
        }
        // Past 32 bits is as unknown as any other number out of range: the data operation says so.
        formula = static_cast<qint32>(std::min<qint64>(*n, std::numeric_limits<qint32>::max()));
    }
    conciliacion::Conciliacion c;
    libro::Verificacion v;
    // Both reads share one Protegido call. On a database error the message is shown, and the
    // previous result, grids and labels stay as they were.
    if (!Protegido(ctx_, this, [&] {
            c = conciliacion::Conciliar(ctx_.sesion, formula);
            v = libro::Verificar(ctx_.sesion);
        }))
        return;
    // The ledger verdict is shown even when the reconciliation reports an error, because this runs
    // before that check: green when the ledger is whole, red otherwise.
    lblLibro->setText(v.Mensaje());
    lblLibro->show();
    QPalette color = lblLibro->palette();
    color.setColor(QPalette::WindowText, v.integra() ? QColor(Qt::darkGreen) : QColor(Qt::red));
    lblLibro->setPalette(color);
    // An error from the reconciliation is only reported; Ultima and the grids keep the last good
    // result.
    if (!c.error.isEmpty()) {
        ctx_.mensajes.Informar(this, c.error);
        return;
    }
    // The kept copy and its time are what the export and the preview use, so they match what is on
    // screen.
    Ultima = c;
    Momento = QDateTime::currentDateTime();
    MostrarConciliacion();
}

// For each form it adds one totals row, then its missing runs, then its duplicate runs. Each grid
// is reset to its header row before the new rows go in, so earlier rows are removed.
void FrmConciliacion::MostrarConciliacion()
{
    QVector<QStringList> totales, tramos;
    for (const conciliacion::PorFormula& p : std::as_const(Ultima.formulas)) {
        totales << Totales(p);
        AgregarTramos(tramos, QStringLiteral("Faltante"), p.formula, p.faltantes);
        AgregarTramos(tramos, QStringLiteral("Duplicado"), p.formula, p.duplicados);
    }
    DisenarTotales(*msf);
    msf->AddItems(totales);
    DisenarTramos(*msfTramos);
    msfTramos->AddItems(tramos);
    // The width passed on is at least 1, so a label not yet laid out still asks for a height.
    lblResultado->setText(Resultado(Ultima));
    // A tab page passes no height for a width down to its labels: the wrapped lines are asked for.
    lblResultado->setMinimumHeight(lblResultado->heightForWidth(std::max(lblResultado->width(), 1)));
    QPalette color = lblResultado->palette();
    color.setColor(QPalette::WindowText, Ultima.cuadra() ? QColor(Qt::darkGreen) : QColor(Qt::red));
    lblResultado->setPalette(color);
    // From now on the export and preview have a result to work from.
    cmdExportar->setEnabled(true);
    cmdVistaConciliacion->setEnabled(true);
}

// Row 0 is the header, so a double-click on it, or with no row chosen, does nothing. Changing the
// tab moves the focus to txtBoleto, and the search then runs on the run's first ticket.
void FrmConciliacion::Tramos_DblClick()
{
    if (msfTramos->Row() < 1)
        return;
    txtBoleto->setText(msfTramos->TextMatrix(msfTramos->Row(), 2));
    Pestanas->setCurrentIndex(kPestanaHistoria);
    Historia_Click();
}

// The raw text goes to libro::HistoriaBoleto, and its error message quotes what was typed. The
// trimmed text is kept for the titles and file names.
void FrmConciliacion::Historia_Click()
{
    const QString tecleado = txtBoleto->text();
    libro::Listado l;
    if (!Protegido(ctx_, this, [&] { l = libro::HistoriaBoleto(ctx_.sesion, tecleado); }))
        return;
    if (!l.error.isEmpty()) {
        ctx_.mensajes.Informar(this, QStringLiteral("%1. Se escribió: \"%2\".").arg(l.error, tecleado));
        return;
    }
    BoletoMostrado = tecleado.trimmed();
    Historia = l.movimientos;
    grilla_movimientos::Llenar(*msfHistoria, Historia);
    // Example: 3 movements of ticket 40 give "Boleto 40: 3 movimientos."; none gives the "no tiene
    // movimientos" line.
    lblHistoria->setText(Historia.isEmpty() ? QStringLiteral("El boleto %1 no tiene movimientos.").arg(BoletoMostrado)
                         : Historia.size() == 1
                             ? QStringLiteral("Boleto %1: 1 movimiento.").arg(BoletoMostrado)
                             : QStringLiteral("Boleto %1: %2 movimientos.").arg(BoletoMostrado).arg(Historia.size()));
    // Enabled even for an empty history, so a ticket with no movements can still be exported.
    cmdExportarHistoria->setEnabled(true);
    cmdVistaHistoria->setEnabled(true);
}

// Built from Ultima and Momento, so the report matches the last shown result even if the box has
// been changed since.
Hoja FrmConciliacion::InformeConciliacion() const
{
    return hoja_conciliacion::Armar(Ultima, Momento);
}

Hoja FrmConciliacion::InformeHistoria() const
{
    return hoja_movimientos::Armar(QStringLiteral("HISTORIA DEL BOLETO %1").arg(BoletoMostrado),
                                   QStringLiteral("Movimientos del boleto, del más antiguo al más reciente"), Historia);
}

// Has no extension, as MostrarVistaPrevia expects; the export adds ".xlsx".
QString FrmConciliacion::NombreHistoria() const
{
    return QStringLiteral("Historia del boleto %1").arg(BoletoMostrado);
}

void FrmConciliacion::ExportarConciliacion_Click()
{
    // Each export uses this same file name in the temporary folder.
    EntregarHoja(ctx_, this, InformeConciliacion(), QStringLiteral("Conciliacion de boletos.xlsx"));
}

void FrmConciliacion::ExportarHistoria_Click()
{
    EntregarHoja(ctx_, this, InformeHistoria(), NombreHistoria() + QStringLiteral(".xlsx"));
}
