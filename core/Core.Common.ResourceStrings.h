#pragma once
// Message formats shared across the program (each has one %1 placeholder).

#include <QString>

namespace ResourceStrings {
inline QString MsgEmptyFieldValue() { return QStringLiteral("O campo %1 não foi informado"); }
inline QString MsgMissingArgument() { return QStringLiteral("O parâmetro \"%1\" não foi informado"); }
inline QString MsgGenericError() { return QStringLiteral("Não foi possível concluir a operação. Erro: %1"); }
} // namespace ResourceStrings
