#include "CARGA.h"

#include "Contexto.h"
#include "controls/Etiqueta.h"
#include "controls/Grilla.h"
#include "data/Cifras.h"
#include "data/Stock.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLineEdit* Caja(QWidget* padre, const char* nombre)
{
    auto* c = new QLineEdit(padre);
    c->setObjectName(QLatin1String(nombre));
    return c;
}

// What the user is told about numbers past their range; the other refusals say nothing.
QString Motivo(stock::Corte c)
{
    switch (c) {
        case stock::Corte::FormulaExcedida:
            return QStringLiteral("El número de formulario debe estar entre 0 y 32767");
        case stock::Corte::SerieExcedida:
            return QStringLiteral("Los números de boleto deben estar entre 0 y 999999");
        case stock::Corte::LibrecoExcedido:
            return QStringLiteral("El último libreco terminaría después del boleto 999999");
        case stock::Corte::NumeroExcedido:
            return QStringLiteral(
                "El número completo de boleto (formulario y seis cifras) no puede pasar de 2147483647");
        default:
            return {};
    }
}

// Why a confirmed row was not stored. Tickets already received name the first range repeated.
QString MotivoRechazo(const stock::Guardado& g)
{
    if (g.rechazo != stock::Rechazo::Recibido)
        return QStringLiteral(
            "Ya hay formularios cargados en algun intervalo (del/de los) "
            "especificado/s, ese libreco no se guardó.-");
    const QString rango = QStringLiteral("Los boletos del %1 al %2").arg(g.previo.desde).arg(g.previo.hasta);
    const QString dia = g.fecha.toString(QStringLiteral("dd/MM/yyyy"));
    if (g.rendido)
        return rango + QStringLiteral(" ya se rindieron el %1, ese libreco no se guardó.-").arg(dia);
    return rango + QStringLiteral(" ya se recibieron el %1 y se rindieron, ese libreco no se guardó.-").arg(dia);
}

bool EsEnter(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// A key that types a character (Enter, Backspace and Escape included). Tab only moves the focus:
// leaving FINAL for Confirmar keeps the grid.
bool Tecleo(const QKeyEvent* e)
{
    return !e->text().isEmpty() && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab;
}

}  // namespace

CARGA::CARGA(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("CARGA"));
    setWindowTitle(QStringLiteral("Carga Boletos"));

    INICIAL = Caja(this, "INICIAL");
    FINAL = Caja(this, "FINAL");
    FORMULA = Caja(this, "FORMULA");
    msf = new Grilla(this);
    msf->setObjectName(QStringLiteral("msf"));
    auto* Confirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    auto* carsalir = new QPushButton(QStringLiteral("Salir"), this);
    carsalir->setObjectName(QStringLiteral("carsalir"));

    auto* g = new QGridLayout(this);
    g->addWidget(Etiqueta(this, "desde", QStringLiteral("Desde"), INICIAL), 0, 0);
    g->addWidget(INICIAL, 0, 1);
    g->addWidget(Etiqueta(this, "Label2", QStringLiteral("Hasta"), FINAL), 1, 0);
    g->addWidget(FINAL, 1, 1);
    g->addWidget(Etiqueta(this, "Label3", QStringLiteral("Formula"), FORMULA), 2, 0);
    g->addWidget(FORMULA, 2, 1);
    g->addWidget(Etiqueta(this, "Label1", QStringLiteral("desde"), msf), 3, 0, 1, 2);
    g->addWidget(msf, 4, 0, 1, 2);
    g->addWidget(Confirmar, 5, 0);
    g->addWidget(carsalir, 5, 1);

    INICIAL->installEventFilter(this);
    FINAL->installEventFilter(this);
    FORMULA->installEventFilter(this);
    // The rows in the grid were cut for the form typed then: another form must cut them again.
    connect(FORMULA, &QLineEdit::textEdited, this, [this] { msf->setRows(1); });
    connect(Confirmar, &QPushButton::clicked, this, &CARGA::Confirmar_Click);
    connect(carsalir, &QPushButton::clicked, this, &QWidget::close);

    Form_Load();
}

void CARGA::Form_Load()
{
    msf->setRows(1);
    msf->setCols(3);
    msf->setTextMatrix(0, 0, QStringLiteral("Nro"));
    msf->setTextMatrix(0, 1, QStringLiteral("Desde"));
    msf->setTextMatrix(0, 2, QStringLiteral("Hasta"));
    msf->setColWidth(1, 2000);
    msf->setColWidth(2, 2000);
}

bool CARGA::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QWidget::eventFilter(objeto, evento);
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    if (objeto == FINAL && (EsEnter(tecla) || Tecleo(tecla))) {
        FINAL_KeyPress(EsEnter(tecla));
        return EsEnter(tecla);
    }
    if (objeto == INICIAL && EsEnter(tecla)) {
        FINAL->setFocus();
        return true;
    }
    if (objeto == FORMULA && EsEnter(tecla)) {
        FINAL_KeyPress(true);
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

// Any key typed in FINAL empties the grid; only Enter builds it again.
void CARGA::FINAL_KeyPress(bool enter)
{
    msf->setRows(1);
    if (enter)
        ArmarGrilla();
}

void CARGA::ArmarGrilla()
{
    const auto ini = cifras::LeerNumero(INICIAL->text());
    const auto fin = cifras::LeerNumero(FINAL->text());
    if (!ini || !fin)
        return;
    const auto formula = cifras::LeerNumero(FORMULA->text());
    if (!formula) {
        FORMULA->setFocus();
        return;
    }
    const stock::Carga carga = stock::CortarEnLibrecos(*formula, *ini, *fin);
    if (carga.estado == stock::Corte::SinRango)
        return;
    if (const QString motivo = Motivo(carga.estado); !motivo.isEmpty()) {
        ctx_.mensajes.Informar(this, motivo);
        return;
    }
    if (FormulaAceptada(*formula) != true || carga.estado == stock::Corte::NoEmpiezaEnUno)
        return;
    QVector<QStringList> filas;
    for (const stock::Rango& r : carga.rangos)
        filas.append({QString::number(filas.size() + 1), QString::number(r.desde), QString::number(r.hasta)});
    msf->AddItems(filas);
    // The booklets were cut for this form: it stays fixed until they are confirmed.
    if (carga.enLibrecos)
        FORMULA->setEnabled(false);
}

// The form is used by some service; otherwise "Formula incorrecta". nullopt when the database could
// not say (its error already shown).
std::optional<bool> CARGA::FormulaAceptada(qint64 formula)
{
    bool enServicio = false;
    if (!Protegido(ctx_, this,
                   [&] { enServicio = stock::FormulaEnServicio(ctx_.sesion, static_cast<qint16>(formula)); }))
        return std::nullopt;
    if (!enServicio)
        ctx_.mensajes.Informar(this, QStringLiteral("Formula incorrecta"));
    return enServicio;
}

void CARGA::Confirmar_Click()
{
    FORMULA->setEnabled(true);
    const auto formula = cifras::LeerNumero(FORMULA->text());
    if (!formula)
        return;
    if (*formula > stock::FormulaMaxima) {
        ctx_.mensajes.Informar(this, Motivo(stock::Corte::FormulaExcedida));
        return;
    }
    // A refused form empties the grid; a database error keeps it, to be confirmed again.
    const std::optional<bool> aceptada = FormulaAceptada(*formula);
    if (aceptada != true) {
        if (aceptada)
            msf->setRows(1);
        return;
    }
    if (msf->Rows() < 2)
        return;
    // Each row is stored by itself: a refused row leaves the others stored. The first refusal is told.
    std::optional<stock::Guardado> rechazo;
    const QString texto = QString::number(*formula);
    const bool sinError = Protegido(ctx_, this, [&] {
        for (int f = 1; f < msf->Rows(); ++f) {
            const stock::Guardado g =
                stock::GuardarRango(ctx_.sesion, msf->TextMatrix(f, 1).toInt(), msf->TextMatrix(f, 2).toInt(), texto);
            if (!g && !rechazo)
                rechazo = g;
        }
    });
    if (!sinError)
        return;
    if (!rechazo) {
        ctx_.mensajes.Mostrar(this, QStringLiteral("Guardado correctamente"));
        return;
    }
    ctx_.mensajes.Informar(this, MotivoRechazo(*rechazo));
    close();
}
