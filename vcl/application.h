// The application object: initialise, create the main form, run the message loop, show an
// exception.
#pragma once

#include "sysutils.h"

#include <memory>
#include <utility>
#include <vector>

class QApplication;
class QLocale;
class QTranslator;
class QWidget;

namespace vcl {

class TForm;

class TApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication();

    // Reads the regional settings and prepares the look (font) of the forms; Qt's own texts
    // (a line edit's menu, the standard buttons) follow the user's language from here on.
    void Initialize();
    // Qt's own texts in the language of `locale`, from the translations Qt is installed with;
    // those of an earlier call are dropped. False where none are installed for that language:
    // Qt's texts are then its English ones. The program's own texts are never translated.
    bool LoadQtTranslations(const QLocale& locale);
    // Creates the form, owned by the application object and destroyed with it; reference
    // is set to it. The first form created is the main form.
    template <class T> void CreateForm(T*& reference) {
        auto form = std::make_unique<T>(nullptr);
        reference = form.get();
        AddForm(std::move(form));
    }
    // Shows the main form, activates it and runs the event loop until it closes.
    void Run();
    // The default exception display: the message and a full stop, stop icon, OK, Title as
    // caption.
    void ShowException(const std::exception& e);

    String Title;
    TForm* MainForm() const { return mainForm_; }

private:
    void AddForm(std::unique_ptr<TForm> form);
    std::unique_ptr<QApplication> qapp_;
    std::unique_ptr<QTranslator> qtTranslator_;
    // The forms CreateForm made, destroyed before the QApplication, last made first.
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
};

// The one application object, set by TApplication's constructor.
extern TApplication* Application;

} // namespace vcl
