#pragma once
// The program's routines: what the main window lists, by code. Each subsystem registers
// its own from the program's registration unit; the main window builds its actions,
// group buttons, menus and the code lookup from this table and never names a routine
// window itself.
//
//   tarsel::views::TRoutineRegistry::Instance().Register({
//       .Code = QStringLiteral("303"),
//       .Caption = QStringLiteral("303 - Mapa de Serviço"),
//       .Category = QStringLiteral("3 - Passagens"),
//       .Tag = tarsel::views::RoutineTagPassagens,
//       .Glyph = QStringLiteral("mapa"),
//       .ButtonCaption = QStringLiteral("303\nMapa de Serviço"),
//       .ButtonOrder = 0,
//       .CreateWindow = [] { return TFrmBase::CreateForm<TFrmMapaServico>(); },
//   });

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace tarsel::views {

// Tags of the routine actions: which of the company's services enables them.
constexpr int RoutineTagRelatorios = 0;     // always enabled
constexpr int RoutineTagGerenciamento = 1;  // always enabled
constexpr int RoutineTagPassagens = 3;      // with passenger sales
constexpr int RoutineTagEncomendas = 4;     // with parcels
constexpr int RoutineTagUtilitarios = 99;   // always enabled

// How a run treats the routine's window.
enum class TRoutineInstance {
    Single, // one window: created on the first run, shown again on the next, freed when closed
    PerRun, // a new window on every run
    Action, // no window of the main window's keeping: Run does the work
};

// Every member has a default, so a registration names only what it sets (in this order).
struct TRoutine {
    QString Code{};      // typed exactly as shown: "002", "303", "9900"
    QString Caption{};   // the action's text, and the window's title
    QString Category{};  // the menu group it belongs to ("0 - Relatórios")
    int Tag = 0;
    QString Glyph{};     // name in the shared image lists; empty for none
    // A group button of its own: its caption, and its place among the buttons (lower
    // first). Routines without a button caption are reached by their menu or code.
    QString ButtonCaption{};
    int ButtonOrder = 0;
    bool LargeGlyph = false; // the 24-pixel list, else the 16-pixel one

    TRoutineInstance Instance = TRoutineInstance::Single;
    // The window keeps its own title instead of the caption.
    bool KeepOwnTitle = false;
    // Single and PerRun: makes the window (owned by the caller, shown modeless).
    std::function<QWidget *()> CreateWindow{};
    // Action: runs the routine; the main window passes itself.
    std::function<void(QWidget *AMainWindow)> Run{};
};

// A menu button of the main window: the routines of one category in a drop-down.
struct TRoutineMenu {
    QString Category{};      // also the button's caption
    QString ButtonName{};    // "Btn000"
    QString MenuName{};      // "PopRelatorios"
    QString Glyph{};
    int ButtonOrder = 0;
    // The routine its main part runs; empty: the main part does nothing.
    QString DefaultCode{};
};

class TRoutineRegistry {
public:
    // The program's table.
    static TRoutineRegistry &Instance();

    // Replaces a routine of the same code.
    void Register(TRoutine ARoutine);
    void RegisterMenu(TRoutineMenu AMenu);
    void Clear();

    // In registration order.
    const QList<TRoutine> &Routines() const { return FRoutines; }
    const QList<TRoutineMenu> &Menus() const { return FMenus; }
    // The routine of exactly that code, or null.
    const TRoutine *Find(const QString &ACode) const;

private:
    QList<TRoutine> FRoutines;
    QList<TRoutineMenu> FMenus;
};

} // namespace tarsel::views
