#include "PaginasHoja.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr double kMargen = 28.35;  // 10 mm, in points
constexpr double kPie = 16;        // the footer's line above the bottom margin
constexpr double kTamanoBase = 11;
constexpr double kAnchoPorDefecto = 8.43;  // characters, as a new spreadsheet column
constexpr double kAltoPorDefecto = 15;     // points, a row of the default font
constexpr double kRelleno = 2;             // between a cell's edge and its text
constexpr double kHolgura = 1.03;          // for the device's hinting, which may widen a text a little
constexpr double kMenor = 0.5;             // the smallest a text is drawn to fit, of its size
// A spreadsheet measures a column in digits of its default font, 7 pixels at 96 dpi, plus 5
// pixels of padding: in points, 5.25 per character and 3.75 more.
constexpr double kPuntosPorCaracter = 5.25;
constexpr double kPuntosExtra = 3.75;

double AnchoEnPuntos(double caracteres)
{
    return caracteres * kPuntosPorCaracter + kPuntosExtra;
}

double Trazo(Grosor g)
{
    switch (g) {
        case Grosor::Ninguno:
            return 0;
        case Grosor::Pelo:
            return 0.3;
        case Grosor::Fino:
            return 0.6;
        case Grosor::Medio:
            return 1.2;
        case Grosor::Grueso:
            return 1.8;
    }
    return 0;
}

QPageSize Papel(Hoja::Papel p)
{
    switch (p) {
        case Hoja::Papel::A4:
            return QPageSize(QPageSize::A4);
        case Hoja::Papel::Carta:
            return QPageSize(QPageSize::Letter);
        case Hoja::Papel::Oficio:
            return QPageSize(QPageSize::Legal);
    }
    return QPageSize(QPageSize::A4);
}

// A spreadsheet's date format ("dd/mm/yyyy hh:mm:ss") as Qt writes it: mm is the month before the
// hours and the minutes after them.
QString FormatoQt(const QString& f)
{
    const qsizetype h = f.indexOf(QLatin1Char('h'));
    QString fecha = h < 0 ? f : f.left(h);
    QString hora = h < 0 ? QString() : f.mid(h);
    fecha.replace(QStringLiteral("mm"), QStringLiteral("MM"));
    hora.replace(QStringLiteral("hh"), QStringLiteral("HH"));
    return fecha + hora;
}

// The sans-serif font every page is printed in, unhinted so that it spreads the same on any device.
QFont Letra(double puntos, bool negrita = false)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setPointSizeF(puntos);
    f.setBold(negrita);
    return f;
}

bool EsFecha(const QString& formato)
{
    return formato.contains(QLatin1Char('d')) || formato.contains(QLatin1Char('y'));
}

}  // namespace

struct PaginasHoja::Datos {
    const Hoja& hoja;
    QDateTime impreso;
    QPageLayout diseno;
    QSizeF pagina;  // points
    double escala = 1;
    double factorFuente = 1;  // the font size that gives the spreadsheet's digit width
    int columnas = 0;
    int filas = 0;
    QVector<double> x;         // left edge of each column and the right edge of the last, sheet points
    double ancho = 0;          // what is printed across, text running past the last column included
    QHash<int, double> altas;  // the rows taller than the default, sheet points
    QVector<int> inicios;      // each page's first row
    QVector<Bordes> bordes;    // the sheet's, and the body's frame down to its last row
    QVector<QVector<int>> bordesPorPagina;
    QVector<Reanudar> marcas;  // where the body is read again, every kCadaMarca rows

    static constexpr int kCadaMarca = 64;

    explicit Datos(const Hoja& h) : hoja(h) {}

    QFont Fuente(const Celda* c) const
    {
        return Letra(((c && c->tamano > 0) ? c->tamano : kTamanoBase) * factorFuente, c && c->negrita);
    }

    // Widths are measured on a fine 1200 dpi grid, where no hinting rounds them, and read in points:
    // the layout is the same on the screen, the PDF and any printer.
    static constexpr double kDpiMedida = 1200;
    static QFontMetricsF Medidas(const QFont& f)
    {
        static const QImage referencia = [] {
            QImage i(1, 1, QImage::Format_RGB32);
            i.setDotsPerMeterX(qRound(kDpiMedida / 0.0254));
            i.setDotsPerMeterY(qRound(kDpiMedida / 0.0254));
            return i;
        }();
        return QFontMetricsF(f, &referencia);
    }
    static double EnPuntos(double ancho) { return ancho * 72 / kDpiMedida; }

    // The width of a text in a cell's font, in sheet points.
    mutable std::map<QPair<double, bool>, QFontMetricsF> medidas;
    double Medir(const Celda& c, const QString& texto) const
    {
        const QPair<double, bool> clave{c.tamano, c.negrita};
        auto m = medidas.find(clave);
        if (m == medidas.end())
            m = medidas.emplace(clave, Medidas(Fuente(&c))).first;
        return EnPuntos(m->second.horizontalAdvance(texto));
    }

    double Altura(int fila) const { return altas.value(fila, kAltoPorDefecto); }

    int PaginaDe(int fila) const
    {
        return int(std::upper_bound(inicios.cbegin(), inicios.cend(), fila) - inicios.cbegin()) - 1;
    }

    int UltimaFila(int n) const { return n + 1 < inicios.size() ? inicios[n + 1] - 1 : filas - 1; }

    // The cells of rows a to b, the body's read from the mark before a.
    QMap<QPair<int, int>, Celda> Celdas(int a, int b) const
    {
        QMap<QPair<int, int>, Celda> c;
        std::optional<Reanudar> desde;
        if (hoja.cuerpo && a > hoja.cuerpo->primeraFila && !marcas.isEmpty())
            desde = marcas.value(std::min<qsizetype>((a - hoja.cuerpo->primeraFila) / kCadaMarca, marcas.size() - 1));
        RecorrerFilas(
            hoja,
            [&](const FilaDeHoja& f) {
                for (const auto& [col, celda] : f.celdas)
                    c.insert({f.fila, col}, *celda);
                return true;
            },
            a, b, desde);
        return c;
    }
};

PaginasHoja::PaginasHoja(const Hoja& hoja, const QDateTime& impreso, const std::optional<QPageSize>& papel)
    : d_(std::make_unique<Datos>(hoja))
{
    Datos& d = *d_;
    d.impreso = impreso;
    d.diseno =
        QPageLayout(papel.value_or(Papel(hoja.papel)),
                    hoja.orientacion == Hoja::Orientacion::Horizontal ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    d.pagina = d.diseno.fullRect(QPageLayout::Point).size();
    d.factorFuente =
        kPuntosPorCaracter / Datos::EnPuntos(Datos::Medidas(Letra(kTamanoBase)).horizontalAdvance(QLatin1Char('0')));

    // What is printed: every cell, border and merge, read once; a long list's rows are not kept.
    // Row heights follow the largest font; text in a row's last cell may run on past the last
    // column, and the widest such text of each column is what counts.
    d.columnas = hoja.columnas();
    int ultimaDelCuerpo = -1;
    std::map<int, double> masLargo;  // by column: the widest text that ends a row there
    qint64 clave = 0;
    RecorrerFilas(hoja, [&](const FilaDeHoja& f) {
        double alto = kAltoPorDefecto;
        for (const auto& [col, celda] : f.celdas) {
            if (celda->tamano > 0)
                alto = std::max(alto, celda->tamano * 1.36);
            d.columnas = std::max(d.columnas, col + 1);
        }
        if (alto != kAltoPorDefecto)
            d.altas.insert(f.fila, alto);
        if (!f.celdas.isEmpty()) {
            const auto& [col, celda] = f.celdas.last();
            if (!EsNumero(celda->valor)) {
                const QString t = celda->valor.toString();
                if (!t.isEmpty()) {
                    double& m = masLargo[col];
                    m = std::max(m, d.Medir(*celda, t));
                }
            }
        }
        if (hoja.cuerpo && f.fila >= hoja.cuerpo->primeraFila) {
            if ((f.fila - hoja.cuerpo->primeraFila) % Datos::kCadaMarca == 0)
                d.marcas.append({f.fila, clave});
            clave = f.clave;
            ultimaDelCuerpo = f.fila;
        }
        return true;
    });
    d.filas = std::max(hoja.filas(), ultimaDelCuerpo + 1);
    d.bordes = hoja.bordes();
    if (hoja.cuerpo && hoja.cuerpo->marco) {
        Bordes m = *hoja.cuerpo->marco;
        m.rango.fila2 = std::max(m.rango.fila1, ultimaDelCuerpo < 0 ? hoja.cuerpo->primeraFila - 1 : ultimaDelCuerpo);
        d.bordes.append(m);
    }
    const auto abarcar = [&](const Rango& r) {
        d.filas = std::max(d.filas, r.fila2 + 1);
        d.columnas = std::max(d.columnas, r.col2 + 1);
    };
    for (const Bordes& b : d.bordes)
        abarcar(b.rango);
    for (const Combinada& m : hoja.combinadas())
        abarcar(m.rango);
    d.x.resize(d.columnas + 1);
    for (int c = 0; c < d.columnas; ++c)
        d.x[c + 1] = d.x[c] + AnchoEnPuntos(hoja.anchos().value(c, kAnchoPorDefecto));
    d.ancho = d.x[d.columnas];
    for (const auto& [col, ancho] : masLargo)
        d.ancho = std::max(d.ancho, d.x[col] + kRelleno * 2 + ancho);

    // The sheet shrinks to the page's width and to the tallest page the layout breaks on purpose.
    const double util = d.pagina.width() - 2 * kMargen;
    const double alto = d.pagina.height() - 2 * kMargen - kPie;
    if (d.ancho > util)
        d.escala = util / d.ancho;
    QSet<int> salto;
    for (int f : hoja.saltos()) {
        if (f > 0 && f < d.filas)
            salto.insert(f);
    }
    if (!salto.isEmpty()) {
        double tramo = 0, mayor = 0;
        for (int f = 0; f < d.filas; ++f) {
            tramo = salto.contains(f) ? d.Altura(f) : tramo + d.Altura(f);
            mayor = std::max(mayor, tramo);
        }
        if (mayor * d.escala > alto)
            d.escala = alto / mayor;
    }

    d.inicios.append(0);
    double y = 0;
    for (int f = 0; f < d.filas; ++f) {
        const double h = d.Altura(f) * d.escala;
        if (f > d.inicios.last() && (salto.contains(f) || y + h > alto + 1e-6)) {
            d.inicios.append(f);
            y = 0;
        }
        y += h;
    }

    d.bordesPorPagina.resize(d.inicios.size());
    for (int i = 0; i < d.bordes.size(); ++i) {
        const Rango& r = d.bordes[i].rango;
        for (int n = d.PaginaDe(r.fila1); n >= 0 && n <= d.PaginaDe(r.fila2); ++n)
            d.bordesPorPagina[n].append(i);
    }
}

PaginasHoja::~PaginasHoja() = default;

QPageLayout PaginasHoja::Diseno() const
{
    return d_->diseno;
}

QSizeF PaginasHoja::TamanoEnPuntos() const
{
    return d_->pagina;
}

int PaginasHoja::Cantidad() const
{
    return int(d_->inicios.size());
}

QPair<int, int> PaginasHoja::Filas(int n) const
{
    return {d_->inicios.value(n), d_->UltimaFila(n)};
}

double PaginasHoja::Escala() const
{
    return d_->escala;
}

QString PaginasHoja::TextoDeCelda(const Celda& c)
{
    const QVariant& v = c.valor;
    if (!EsNumero(v))
        return v.toString();
    const double x = v.toDouble();
    if (EsFecha(c.formatoNumero)) {
        // A spreadsheet's date: days since 30/12/1899, the fraction the time of day.
        const double dias = std::floor(x);
        const QDateTime m(QDate(1899, 12, 30).addDays(qint64(dias)),
                          QTime(0, 0).addSecs(int(std::lround((x - dias) * 86400))));
        return m.toString(FormatoQt(c.formatoNumero));
    }
    if (x == std::floor(x) && std::fabs(x) < 1e15)
        return QString::number(qint64(x));
    return QString::number(x, 'g', 10);
}

namespace {

// Draws in points on the painter's device without scaling the painter: a font drawn through a
// scaled painter would be laid out at a fraction of a point, and its hinted glyphs would drift.
class Pintor {
public:
    Pintor(QPainter& p, double escala, QPointF origen)
        : p_(p), porPunto_(p.device()->logicalDpiY() / 72.0), escala_(escala), origen_(origen)
    {
    }

    QPointF Punto(QPointF q) const { return (origen_ + q * escala_) * porPunto_; }
    QRectF Caja(const QRectF& r) const { return QRectF(Punto(r.topLeft()), Punto(r.bottomRight())); }

    // A font of tamano points as the sheet measures them.
    void Fuente(QFont f)
    {
        f.setPointSizeF(f.pointSizeF() * escala_);
        p_.setFont(f);
    }
    void Lapiz(double trazo)
    {
        QPen lapiz(Qt::black, trazo * escala_ * porPunto_);
        lapiz.setCapStyle(Qt::SquareCap);
        p_.setPen(lapiz);
    }
    void Texto(const QRectF& r, int alineacion, const QString& t) { p_.drawText(Caja(r), alineacion, t); }
    void Linea(QPointF a, QPointF b) { p_.drawLine(Punto(a), Punto(b)); }

private:
    QPainter& p_;
    double porPunto_;  // device pixels per page point
    double escala_;
    QPointF origen_;  // page points
};

bool Contiene(const Rango& r, int fila, int col)
{
    return fila >= r.fila1 && fila <= r.fila2 && col >= r.col1 && col <= r.col2;
}

}  // namespace

void PaginasHoja::Dibujar(QPainter& p, int n) const
{
    const Datos& d = *d_;
    const Hoja& h = d.hoja;
    const int a = d.inicios.value(n), b = d.UltimaFila(n);
    const QMap<QPair<int, int>, Celda> celdas = d.Celdas(a, b);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::black);

    // The footer, in page points.
    Pintor pie(p, 1, {});
    pie.Fuente(Letra(8));
    const QRectF lineaPie(kMargen, d.pagina.height() - kMargen - kPie, d.pagina.width() - 2 * kMargen, kPie);
    pie.Texto(lineaPie, Qt::AlignLeft | Qt::AlignBottom,
              QStringLiteral("Impreso el ") + d.impreso.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    pie.Texto(lineaPie, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Página %1 de %2").arg(n + 1).arg(Cantidad()));

    Pintor hoja(p, d.escala, {kMargen, kMargen});
    QVector<double> y(b - a + 2);
    for (int f = a; f <= b; ++f)
        y[f - a + 1] = y[f - a] + d.Altura(f);
    const auto Y = [&](int fila) { return y[std::clamp(fila, a, b + 1) - a]; };

    QVector<Rango> combinadas;
    for (const Combinada& m : h.combinadas()) {
        if (m.rango.fila2 >= a && m.rango.fila1 <= b)
            combinadas.append(m.rango);
    }
    const auto combinadaEn = [&](int fila, int col) -> const Rango* {
        for (const Rango& r : combinadas) {
            if (Contiene(r, fila, col))
                return &r;
        }
        return nullptr;
    };
    // Text runs on over the empty cells to its right, up to what is printed across.
    const auto finDeTexto = [&](int fila, int col) {
        for (int c = col + 1; c < d.columnas; ++c) {
            const auto v = celdas.constFind({fila, c});
            if (v != celdas.cend() && !v->valor.toString().isEmpty())
                return d.x[c];
        }
        return d.ancho;
    };

    // Texts: numbers to the right, text to the left, as a spreadsheet shows them. A text wider
    // than its room is drawn smaller rather than cut: a printed list must be read whole.
    for (auto it = celdas.cbegin(); it != celdas.cend(); ++it) {
        const int f = it.key().first, c = it.key().second;
        const QString texto = TextoDeCelda(*it);
        if (texto.isEmpty())
            continue;
        QRectF caja(d.x[c], Y(f), d.x[c + 1] - d.x[c], d.Altura(f));
        const bool numero = EsNumero(it->valor);
        if (const Rango* m = combinadaEn(f, c)) {
            if (m->fila1 != f || m->col1 != c)
                continue;
            caja = QRectF(QPointF(d.x[m->col1], Y(m->fila1)), QPointF(d.x[m->col2 + 1], Y(m->fila2 + 1)));
        } else if (!numero) {
            caja.setRight(finDeTexto(f, c));
        }
        const QRectF dentro = caja.adjusted(kRelleno, 0, -kRelleno, 0);
        QFont fuente = d.Fuente(&*it);
        const double ancho = d.Medir(*it, texto) * kHolgura;
        if (ancho > dentro.width() && dentro.width() > 0)
            fuente.setPointSizeF(fuente.pointSizeF() * std::max(kMenor, dentro.width() / ancho));
        hoja.Fuente(fuente);
        hoja.Texto(dentro, Qt::AlignVCenter | Qt::TextSingleLine | (numero ? Qt::AlignRight : Qt::AlignLeft), texto);
    }

    // Borders by weight; a merged range shows its outline only.
    for (int i : d.bordesPorPagina.value(n)) {
        const Bordes& bo = d.bordes[i];
        const double trazo = Trazo(bo.grosor);
        if (trazo <= 0)
            continue;
        hoja.Lapiz(trazo);
        const Rango& r = bo.rango;
        const bool interior = bo.bordes & Interior;
        const int f1 = std::max(r.fila1, a), f2 = std::min(r.fila2, b);
        for (int k = f1; k <= f2 + 1; ++k) {
            const bool va = (k == r.fila1 && (bo.bordes & Arriba)) || (k == r.fila2 + 1 && (bo.bordes & Abajo))
                            || (k > r.fila1 && k <= r.fila2 && interior);
            if (!va)
                continue;
            for (int c = r.col1; c <= r.col2; ++c) {
                const Rango* m = combinadaEn(k, c);
                if (!(m && k > m->fila1 && k <= m->fila2))
                    hoja.Linea(QPointF(d.x[c], Y(k)), QPointF(d.x[c + 1], Y(k)));
            }
        }
        for (int c = r.col1; c <= r.col2 + 1; ++c) {
            const bool va = (c == r.col1 && (bo.bordes & Izquierda)) || (c == r.col2 + 1 && (bo.bordes & Derecha))
                            || (c > r.col1 && c <= r.col2 && interior);
            if (!va)
                continue;
            for (int f = f1; f <= f2; ++f) {
                const Rango* m = combinadaEn(f, c);
                if (!(m && c > m->col1 && c <= m->col2))
                    hoja.Linea(QPointF(d.x[c], Y(f)), QPointF(d.x[c], Y(f + 1)));
            }
        }
    }
    p.restore();
}

namespace paginas_hoja {

bool Imprimir(const PaginasHoja& paginas, QPagedPaintDevice& destino, QString* error, const Avance& avance, int desde,
              int hasta)
{
    const auto fallar = [error](const QString& texto) {
        if (error)
            *error = texto;
        return false;
    };
    destino.setPageLayout(paginas.Diseno());
    QPainter p;
    if (!p.begin(&destino))
        return fallar(QStringLiteral("No se pudo comenzar a imprimir: la impresora o el archivo no responden."));
    const int primera = std::clamp(desde, 1, paginas.Cantidad()) - 1;
    const int ultima = hasta <= 0 ? paginas.Cantidad() - 1 : std::clamp(hasta, primera + 1, paginas.Cantidad()) - 1;
    const int total = ultima - primera + 1;
    for (int n = primera; n <= ultima; ++n) {
        if (n > primera && !destino.newPage()) {
            p.end();
            return fallar(QStringLiteral("La impresión se interrumpió en la página %1.").arg(n + 1));
        }
        paginas.Dibujar(p, n);
        if (avance && !avance(n - primera + 1, total)) {
            p.end();
            return fallar(QStringLiteral("Impresión cancelada."));
        }
    }
    if (!p.end())
        return fallar(QStringLiteral("No se pudo terminar la impresión."));
    return true;
}

bool GuardarPdf(const Hoja& hoja, const QString& ruta, QString* error, const Avance& avance)
{
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("No se pudo crear el archivo %1: %2").arg(ruta, archivo.errorString());
        return false;
    }
    {
        QPdfWriter pdf(&archivo);
        pdf.setCreator(QStringLiteral("Librecos"));
        pdf.setTitle(QFileInfo(ruta).completeBaseName());
        const PaginasHoja paginas(hoja);
        if (!Imprimir(paginas, pdf, error, avance)) {
            archivo.cancelWriting();
            return false;
        }
    }
    if (!archivo.commit()) {
        if (error)
            *error = QStringLiteral("No se pudo guardar el archivo %1: %2").arg(ruta, archivo.errorString());
        return false;
    }
    return true;
}

}  // namespace paginas_hoja
