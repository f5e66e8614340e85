#pragma once
// What the search framework's window tests add to WindowTest: the domain classes
// registered, the answer given to confirmation questions, the requests of one path,
// and a watch for a modal dialog that must not show.

#include "Domain.Model.Registry.h"
#include "WindowTest.h"

class ViewsTest : public WindowTest {
protected:
    void SetUp() override
    {
        RegisterDomainModel();
        WindowTest::SetUp();
        if (HasFatalFailure())
            return;
        TViewApi::GetInstance()->SetDialogResponder([this](const TMessageRequest &ARequest) {
            mensagens.push_back(ARequest);
            return ARequest.Type == TMessageType::mstConfirmation ? resposta : TMessageReturn::msrOk;
        });
    }

    // The requests to that path (its end, ignoring case), in order.
    QList<standin::RecordedRequest> pedidos(const QString &APathEnd) const
    {
        QList<standin::RecordedRequest> out;
        for (const standin::RecordedRequest &r : standin->server().requests())
            if (r.path.endsWith(APathEnd, Qt::CaseInsensitive))
                out << r;
        return out;
    }
    // Their query texts as sent.
    QStringList consultas(const QString &APathEnd) const
    {
        QStringList out;
        for (const standin::RecordedRequest &r : pedidos(APathEnd))
            out << QString::fromUtf8(r.rawQuery);
        return out;
    }

    // What the responder answers to confirmation questions.
    TMessageReturn resposta = TMessageReturn::msrYes;
};

// Watches for a modal dialog of type T while it lives (closing any that shows).
template <class T>
class VigiaModal {
public:
    VigiaModal()
    {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
                FMostrou = true;
                dialog->close();
            }
        });
        FTimer.start();
    }
    bool Mostrou() const { return FMostrou; }

private:
    QTimer FTimer;
    bool FMostrou = false;
};
