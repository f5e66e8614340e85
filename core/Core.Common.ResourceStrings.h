#pragma once
// Message formats shared across the program (each format has one %1 placeholder).

#include <QString>

namespace ResourceStrings {
inline QString MsgEmptyFieldValue() { return QStringLiteral("O campo %1 não foi informado"); }
inline QString MsgMissingArgument() { return QStringLiteral("O parâmetro \"%1\" não foi informado"); }
inline QString MsgGenericError() { return QStringLiteral("Não foi possível concluir a operação. Erro: %1"); }
// A write whose connection failed after it may have reached the server.
inline QString MsgOutcomeUnknown()
{
    return QStringLiteral("A comunicação com o servidor falhou antes da resposta: não se sabe se a operação foi "
                          "concluída. Recarregue os dados e confira antes de tentar novamente.");
}
} // namespace ResourceStrings
