// A list answer of the main server tells "no list" from an empty list (the units of a
// user: none returned is not the same as none linked).
#include "Domain.Model.Registry.h"
#include "Rest.Usuario.h"
#include "StandinSession.h"

#include <gtest/gtest.h>

namespace {

// A list read from the server's answer can be null or an empty list: every "no list" case reads as
// null with size 0, and only a real array, even an empty one, gives a non-null list.
TEST(ListAnswers, NoListIsToldFromAnEmptyOne)
{
    RegisterDomainModel();
    testing_support::StandinSession session;
    // The session must start before any request is made; if it fails, its error text is printed
    // and the test stops here.
    ASSERT_TRUE(session.ok()) << session.error().toStdString();
    struct Case {
        const char *name;
        int status;
        QByteArray body;
        bool isNull;
        qsizetype size;
    };
    const Case cases[] = {
        {"value null", 200, R"({"value":null})", true, 0},
        {"null", 200, "null", true, 0},
        {"no content", 204, "", true, 0},
        {"empty body", 200, "", true, 0},
        {"empty list", 200, R"({"value":[]})", false, 0},
        {"bare empty list", 200, "[]", false, 0},
        {"one link", 200, R"({"value":[{"$id":1,"Id":"6F12DE1C-8B9B-F433-382C-D84D6340CE1C"}]})", false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The handler is replaced on each pass for the same GET path. It captures c by reference,
        // which holds because the call below runs it within the same pass.
        session.server().setHandler("GET", QStringLiteral("/tarsel/UsuarioUnidadeRest/usuario"),
                                    [&](const standin::RecordedRequest &) {
                                        standin::Reply r;
                                        r.status = c.status;
                                        r.body = c.body;
                                        return r;
                                    });
        // The handler answers by path alone and ignores the request, so a fresh random user id
        // changes nothing.
        const auto links = IUsuarioUnidadeRest().BuscarPorUsuario(QUuid::createUuid(), true);
        EXPECT_EQ(links.isNull(), c.isNull);
        EXPECT_EQ(links.size(), c.size);
        // isEmpty is true for both a null list and an empty one; only isNull above separates the
        // first four cases from the two empty arrays.
        EXPECT_EQ(links.isEmpty(), c.size == 0);
    }
}

} // namespace
