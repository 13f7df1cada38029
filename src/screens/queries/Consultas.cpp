#include "Consultas.h"

#include "ConsultaBoleto.h"
#include "Contexto.h"
#include "ListasLibrecos.h"
#include "PanelVentas.h"
#include "controls/Controles.h"
#include "controls/Etiqueta.h"
#include "controls/Grilla.h"
#include "controls/Opcion.h"
#include "data/Librecos.h"
#include "report/ImpresionListas.h"
#include "startup/Sesion.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using listas_librecos::Pantalla;

namespace {

constexpr int kOpcionBoleto = 3;
const char* const kOpciones[4] = {"Librecos sin asignar", "Librecos asignados sin usar",
                                  "Librecos con boletos rendidos", "Consultar un boleto"};

}  // namespace

// Pending window events run while a long list is laid out for printing. Meanwhile no other list
// may start and the screen may not go away under the loop; the focus comes back where it was.
class Consultas::Ocupado {
public:
    explicit Ocupado(Consultas& c) : c_(c), foco_(QApplication::focusWidget())
    {
        c_.ocupado_ = true;
        c_.FrmCon2->setEnabled(false);
    }
    ~Ocupado()
    {
        c_.FrmCon2->setEnabled(true);
        c_.ocupado_ = false;
        if (foco_)
            foco_->setFocus();
        if (c_.cerrarAlTerminar_)
            QTimer::singleShot(0, &c_, &QWidget::close);
    }
    Ocupado(const Ocupado&) = delete;
    Ocupado& operator=(const Ocupado&) = delete;

private:
    Consultas& c_;
    QPointer<QWidget> foco_;
};

Consultas::Consultas(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("Consultas"));
    setWindowTitle(QStringLiteral("Consulta de boletos por formula"));
    Construir();
    CmdImprimir->setEnabled(false);
    CargarFormulas();
    OrdenDelFoco();
    oSelCon[0]->setFocus();
}

void Consultas::Construir()
{
    DataLibreco = new ConsultaBoleto(ctx_, this);
    DataLibreco->hide();
    PB1 = new QProgressBar(this);
    PB1->setObjectName(QStringLiteral("PB1"));
    QSizePolicy quieto = PB1->sizePolicy();
    quieto.setRetainSizeWhenHidden(true);
    PB1->setSizePolicy(quieto);
    PB1->hide();
    CmdImprimir = new QPushButton(QStringLiteral("Vista de impresión"), this);
    CmdImprimir->setObjectName(QStringLiteral("CmdImprimir"));
    salir = new QPushButton(QStringLiteral("SALIR"), this);
    salir->setObjectName(QStringLiteral("salir"));

    Resultados = new QWidget(this);
    auto* resultados = new QVBoxLayout(Resultados);
    resultados->setContentsMargins(0, 0, 0, 0);
    resultados->addWidget(ArmarListas(), 1);
    resultados->addWidget(DataLibreco, 1);
    // The sales half, only for administrators. Its results take the place of the booklet results
    // while they are shown, so the screen stays about as wide as the booklet half and the calendar.
    Ventas = new PanelVentas(ctx_, this);
    Ventas->setVisible(ctx_.sesion.estado.NivelUsuario >= 2);
    AnchoDeVentas();
    connect(Ventas, &PanelVentas::ResultadosVisibles, this, &Consultas::ResultadosDeVentas);

    auto* cuerpo = new QHBoxLayout;
    cuerpo->addWidget(Resultados, 1);
    cuerpo->addWidget(Ventas);
    auto* pie = new QHBoxLayout;
    pie->addWidget(PB1, 1);
    pie->addWidget(CmdImprimir);
    pie->addWidget(salir);
    auto* v = new QVBoxLayout(this);
    v->addWidget(ArmarOpciones());
    v->addLayout(cuerpo, 1);
    v->addLayout(pie);

    tmrsalir = new QTimer(this);
    tmrsalir->setObjectName(QStringLiteral("tmrsalir"));
    tmrsalir->setInterval(10);
    mnu = new QMenu(QStringLiteral("Menu"), this);
    mnu->setObjectName(QStringLiteral("mnu"));
    CP = mnu->addAction(QStringLiteral("Copiar a portapapeles"));
    CP->setObjectName(QStringLiteral("CP"));

    connect(CmdImprimir, &QPushButton::clicked, this, &Consultas::CmdImprimir_Click);
    connect(salir, &QPushButton::clicked, this, &QWidget::close);
    connect(tmrsalir, &QTimer::timeout, this, [this] {
        tmrsalir->stop();
        close();
    });
    connect(CP, &QAction::triggered, this, &Consultas::CP_Click);
}

QGroupBox* Consultas::ArmarOpciones()
{
    FrmCon2 = new QGroupBox(QStringLiteral("CONSULTAS"), this);
    FrmCon2->setObjectName(QStringLiteral("FrmCon2"));
    auto* fila = new QHBoxLayout(FrmCon2);
    for (int i = 0; i < 4; ++i) {
        oSelCon[i] = new QRadioButton(QString::fromLatin1(kOpciones[i]), FrmCon2);
        oSelCon[i]->setObjectName(QStringLiteral("oSelCon(%1)").arg(i));
        fila->addWidget(oSelCon[i]);
        AlElegir(oSelCon[i], this, [this, i] { oSelCon_Click(i); });
    }
    TxtCnsBol = new QLineEdit(FrmCon2);
    TxtCnsBol->setObjectName(QStringLiteral("TxtCnsBol"));
    TxtCnsBol->setAccessibleName(oSelCon[kOpcionBoleto]->text());
    TxtCnsBol->setMinimumWidth(Ancho(TxtCnsBol, 11));
    TxtCnsBol->setEnabled(false);
    fila->addWidget(TxtCnsBol);
    connect(TxtCnsBol, &QLineEdit::returnPressed, this, [this] {
        Ventas->OcultarResultados();
        DataLibreco->Consultar(TxtCnsBol->text());
    });
    return FrmCon2;
}

QGroupBox* Consultas::ArmarListas()
{
    FrmCon = new QGroupBox(QStringLiteral("Librecos"), this);
    FrmCon->setObjectName(QStringLiteral("FrmCon"));
    FrmFormula = new QGroupBox(QStringLiteral("FORMULA:"), FrmCon);
    FrmFormula->setObjectName(QStringLiteral("FrmFormula"));
    FrmFormula->hide();
    CMDCONSULTA = new QPushButton(QStringLiteral("CONSULTAR"), FrmFormula);
    CMDCONSULTA->setObjectName(QStringLiteral("CMDCONSULTA"));

    msf = new Grilla(FrmCon);
    msf->setObjectName(QStringLiteral("msf"));
    msf->setAccessibleName(FrmCon->title());
    // Beside the filter the grid is 6575 twips wide, alone 10455 in a frame of 10655.
    msf->setMinimumSize(TwipsAPixeles(msf, 6575), TwipsAPixeles(msf, 4000));
    FrmCon->setMinimumWidth(TwipsAPixeles(FrmCon, 10655));
    Picture1 = new QToolButton(FrmCon);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    Picture1->setToolTip(FrmFormula->title());
    Picture1->setAccessibleName(FrmFormula->title());
    Picture1->hide();
    // The count is read as itself; its caption is tied to it as the label of what it describes.
    LblCntReg[1] = Etiqueta(FrmCon, QStringLiteral("LblCntReg(1)"), QString());
    LblCntReg[0] =
        Etiqueta(FrmCon, QStringLiteral("LblCntReg(0)"), QStringLiteral("Cantidad de registros:"), LblCntReg[1]);

    auto* cuenta = new QHBoxLayout;
    cuenta->addWidget(Picture1);
    cuenta->addWidget(LblCntReg[0]);
    cuenta->addWidget(LblCntReg[1]);
    cuenta->addStretch();
    auto* lista = new QVBoxLayout;
    lista->addWidget(msf, 1);
    lista->addLayout(cuenta);
    // With the filter shown the grid stands beside it; without it the grid takes the whole frame.
    auto* marco = new QHBoxLayout(FrmCon);
    marco->addWidget(FrmFormula);
    marco->addLayout(lista, 1);

    connect(CMDCONSULTA, &QPushButton::clicked, this, &Consultas::CMDCONSULTA_Click);
    connect(Picture1, &QToolButton::clicked, this, [this] { FrmFormula->show(); });
    connect(msf, &Grilla::DblClick, this, [this] { msf->setSort(1); });
    // The count follows a long list as it comes in.
    connect(msf->model(), &QAbstractItemModel::rowsInserted, this, &Consultas::ContarRegistros);
    connect(msf->modelo(), &ModeloGrilla::fallo, this,
            [this](const QString& error) { ctx_.mensajes.ErrorBaseDeDatos(this, ErrorBD(error)); });
    connect(msf, &Grilla::MouseDown, this, [this](Qt::MouseButton boton, QPoint posicion) {
        if (boton == Qt::RightButton)
            mnu->popup(msf->viewport()->mapToGlobal(posicion));
    });
    return FrmCon;
}

void Consultas::CargarFormulas()
{
    if (!listas_librecos::LeerFormulas(ctx_, this, *tmrsalir, Formulas))
        return;
    Seleccion =
        listas_librecos::ArmarFiltro(*FrmFormula, *CMDCONSULTA, Formulas, [this](int k) { Seleccion_Click(k); });
    listas_librecos::DisenoApertura(*msf);
}

void Consultas::OrdenDelFoco()
{
    QVector<QWidget*> orden{oSelCon[0], oSelCon[1], oSelCon[2], oSelCon[3], TxtCnsBol, DataLibreco->BotonAnular()};
    for (QRadioButton* s : std::as_const(Seleccion))
        orden << s;
    orden << CMDCONSULTA << msf << Picture1 << CmdImprimir << salir;
    for (int i = 1; i < orden.size(); ++i)
        setTabOrder(orden[i - 1], orden[i]);
}

void Consultas::oSelCon_Click(int i)
{
    if (ocupado_)
        return;
    Ventas->OcultarResultados();
    DataLibreco->hide();
    FrmCon->hide();
    CmdImprimir->setEnabled(false);
    // The ticket box answers only while its frame is shown.
    TxtCnsBol->setEnabled(i == kOpcionBoleto);
    Picture1->setVisible(i == 0);
    OpcionConsulta = i;
    if (i == 0) {
        CmdImprimir->setEnabled(true);
        FrmCon->show();
        FrmFormula->show();
        listas_librecos::Diseno(*msf, 0, Pantalla::Consultas);
    } else if (i < kOpcionBoleto) {
        ListarLibrecos(i);
    } else {
        DataLibreco->show();
    }
    ContarRegistros();
}

void Consultas::ListarLibrecos(int opcion)
{
    CmdImprimir->setEnabled(true);
    FrmCon->show();
    FrmFormula->hide();
    ListaLibrecos l;
    Protegido(ctx_, this, [&] { l = librecos::ListarLibrecos(ctx_.sesion, static_cast<qint16>(opcion - 1)); });
    msf->hide();
    listas_librecos::Diseno(*msf, opcion, Pantalla::Consultas);
    const bool conAvance = opcion == 1;
    if (conAvance) {
        PB1->show();
        if (l.Cantidad >= 1)
            PB1->setMaximum(l.Cantidad);
        PB1->setValue(0);
    }
    // The grid takes the whole list in one step, without running window events per row: an
    // assistive tool hears of one change, not of one per booklet.
    listas_librecos::Llenar(*msf, opcion, l, Pantalla::Consultas);
    if (conAvance) {
        PB1->setValue(0);
        PB1->hide();
    }
    msf->show();
}

void Consultas::Seleccion_Click(int k)
{
    FormulaSel = k + 1;
    FormulaSelTexto = Seleccion[k]->text();
}

void Consultas::CMDCONSULTA_Click()
{
    const int todos = static_cast<int>(Seleccion.size());
    if (ocupado_ || todos == 0)
        return;
    if (FormulaSel == 0) {
        Seleccion.last()->setChecked(true);
        Seleccion_Click(todos - 1);
    }
    msf->hide();
    listas_librecos::Diseno(*msf, 0, Pantalla::Consultas);
    Protegido(ctx_, this,
              [&] { listas_librecos::ListarRangos(*msf, ctx_.sesion, Formulas, FormulaSel, Pantalla::Consultas); });
    msf->show();
    ContarRegistros();
    FrmFormula->hide();
}

void Consultas::CmdImprimir_Click()
{
    if (ocupado_)
        return;
    // The list is read again, so the sheet holds what the database holds now.
    PB1->setValue(0);
    oSelCon_Click(OpcionConsulta);
    if (OpcionConsulta == 0)
        CMDCONSULTA_Click();
    // The print holds the whole list: what is still to come is read now.
    msf->modelo()->completar();
    const QVector<QStringList> filas = FilasDeDatos();
    Hoja hoja;
    {
        Ocupado o(*this);
        FrmCon->hide();
        PB1->show();
        const auto avance = [this](int hechas, int total) {
            // The bar moves by hundredths: a step per row would keep assistive tools busy as long.
            if (hechas < total && qint64(hechas) * 100 / total == qint64(hechas - 1) * 100 / total)
                return;
            PB1->setMaximum(total);
            PB1->setValue(hechas);
            QCoreApplication::processEvents();
        };
        hoja = OpcionConsulta == 0 ? impresion_listas::RangosLibres(filas, FormulaSelTexto, avance)
                                   : impresion_listas::Librecos(filas, avance);
        PB1->hide();
        FrmCon->show();
    }
    MostrarVistaPrevia(ctx_, this, hoja, QString::fromLatin1(kOpciones[OpcionConsulta]));
}

// The header row holds captions, not data: nothing to copy there.
void Consultas::CP_Click()
{
    if (msf->Row() == 0)
        return;
    QGuiApplication::clipboard()->setText(msf->Text());
}

void Consultas::ContarRegistros()
{
    LblCntReg[1]->setText(QString::number(msf->Rows() - 1));
}

QVector<QStringList> Consultas::FilasDeDatos() const
{
    QVector<QStringList> filas;
    for (int f = 1; f < msf->Rows(); ++f) {
        QStringList celdas;
        for (int c = 0; c < msf->Cols(); ++c)
            celdas << msf->TextMatrix(f, c);
        filas << celdas;
    }
    return filas;
}

void Consultas::ResultadosDeVentas(bool visibles)
{
    // One set of results at a time; the booklet results give way before the panel widens and come
    // back after it narrows.
    if (visibles) {
        Resultados->hide();
        AnchoDeVentas();
    } else {
        AnchoDeVentas();
        Resultados->show();
    }
}

// The panel claims the width its layout needs now, as an explicit minimum: so its results, shown
// beside the booklet results for a moment before these give way, do not widen the window.
void Consultas::AnchoDeVentas()
{
    Ventas->setMinimumWidth(Ventas->minimumSizeHint().width());
}

void Consultas::closeEvent(QCloseEvent* e)
{
    if (ocupado_) {
        cerrarAlTerminar_ = true;
        e->ignore();
        return;
    }
    emit Descargada();
    QWidget::closeEvent(e);
}
