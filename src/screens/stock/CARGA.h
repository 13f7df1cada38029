#pragma once

#include <QWidget>

#include <optional>

struct Contexto;
class Grilla;
class QLineEdit;

// Loading of new ticket stock: a delivery becomes one free range, or booklets of 50, shown in
// the grid and stored on confirmation.
class CARGA : public QWidget {
    Q_OBJECT
public:
    explicit CARGA(Contexto& ctx, QWidget* padre = nullptr);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Form_Load();
    void FINAL_KeyPress(bool enter);
    void ArmarGrilla();
    std::optional<bool> FormulaAceptada(qint64 formula);
    void Confirmar_Click();

    Contexto& ctx_;
    QLineEdit* INICIAL;
    QLineEdit* FINAL;
    QLineEdit* FORMULA;
    Grilla* msf;
};
