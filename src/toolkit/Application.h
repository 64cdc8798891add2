#pragma once
#include <utility>
#include <vector>

#include "toolkit/Component.h"

namespace tk {

class TForm;

// The program: keeps its forms in creation order, knows the main form (the
// first one created), runs the message loop and pumps pending messages.
class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Creates a form owned by the application (made with the application
    // as its owner, then `Arguments`), stores it in *Reference before its
    // components are loaded, then loads it and runs its OnCreate.
    template <class T, class... Args>
    void CreateForm(T*& Reference, Args&&... Arguments)
    {
        Reference = new T(this, std::forward<Args>(Arguments)...);
        Register(Reference);
        FinishCreate(Reference);
    }

    const std::vector<TForm*>& Forms() const { return forms_; }
    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front(); }

    // Shows the main form and runs the message loop until it closes.
    void Run();
    // Dispatches every message that is waiting, then returns.
    void ProcessMessages();
    // Ends the message loop; every local loop (modal show, message box)
    // returns at once from then on.
    void Terminate();
    bool Terminated() const { return terminated_; }

private:
    void Register(TForm* form);
    void FinishCreate(TForm* form);

    std::vector<TForm*> forms_;
    bool terminated_ = false;
    bool running_ = false;
};

// The one application object of the program (created by main() or a test).
TApplication* Application();

} // namespace tk
