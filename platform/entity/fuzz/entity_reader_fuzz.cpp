// libFuzzer target: the entity reader over arbitrary bytes, then everything a window does
// with what it received (paths, loads, copies, writing it back). Bad input must end in
// tarsel::Exception; whatever the writer produces must read back.

#include "EntityReader.h"
#include "EntityReflection.h"
#include "EntityWriter.h"
#include "SampleEntities.h"

#include <cstdio>
#include <cstdlib>

namespace {

const QMetaObject *const kClasses[] = {
    &sample::TPassagem::staticMetaObject,
    &sample::TEmpresa::staticMetaObject,
    &sample::TCidade::staticMetaObject,
    &sample::TFiltroEncomenda::staticMetaObject,
    &sample::TFiltroUsuario::staticMetaObject,
    &sample::TEmitente::staticMetaObject,
    &sample::TUsuario::staticMetaObject,
    &sample::TNo::staticMetaObject,
    &sample::TVersao::staticMetaObject,
};

void exercise(QObject *root, const QMetaObject *cls)
{
    using namespace tarsel::entity;
    const ClassDescriptor &d = describe(root->metaObject());
    for (const PropertyInfo &p : d.properties) {
        readPath(root, QString::fromLatin1(p.name), PathMode::Peek);
        // Loads answer with the same document, so this also reads it as the target's class.
        try {
            readPath(root, QString::fromLatin1(p.name), PathMode::Load);
        } catch (const tarsel::Exception &) {
        }
    }
    reachableObjects(root);
    delete cloneGraph(root);

    QByteArray written;
    try {
        written = EntityWriter::toJson(root);
    } catch (const tarsel::Exception &) {
        return;  // a value the server could not take (a cycle without "$id")
    }
    try {
        EntityReader().readObject(written, *cls);
    } catch (const tarsel::Exception &e) {
        std::fprintf(stderr, "written document does not read back: %s\n%s\n", e.what(), written.constData());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool registered = [] {
        sample::registerSamples();
        return true;
    }();
    (void)registered;

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    tarsel::entity::ReadOptions options;
    options.loader = tarsel::makeEntityLoader([bytes](const QString &) { return bytes; });
    const tarsel::entity::EntityReader reader(options);
    for (const QMetaObject *cls : kClasses) {
        try {
            tarsel::entity::EntityGraph graph = reader.readObject(bytes, *cls);
            if (QObject *root = graph.root())
                exercise(root, cls);
        } catch (const tarsel::Exception &) {
        }
        try {
            tarsel::entity::EntityGraph list = reader.readList(bytes, *cls);
            for (QObject *o : list.roots())
                tarsel::entity::readPath(o, u"Id", tarsel::entity::PathMode::Peek);
        } catch (const tarsel::Exception &) {
        }
    }
    return 0;
}
