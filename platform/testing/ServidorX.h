#pragma once
// The X server of DISPLAY, spoken to directly (xcb), for the tests that run windows on a
// real X server: who holds the input focus, whether a window manager runs, and keys sent
// to the focused window as the keyboard sends them. Only programs that find the X client
// library include it.

#include <QString>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

class ServidorX {
public:
    ServidorX() : FConexao(xcb_connect(nullptr, &FTela)) {}
    ~ServidorX() { xcb_disconnect(FConexao); }
    ServidorX(const ServidorX &) = delete;
    ServidorX &operator=(const ServidorX &) = delete;

    bool ok() const { return !xcb_connection_has_error(FConexao); }

    xcb_window_t raiz() const
    {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(FConexao));
        for (int i = 0; i < FTela && it.rem; ++i)
            xcb_screen_next(&it);
        return it.data->root;
    }

    // A window manager is running: the root names the manager's check window.
    bool comGerenciador() const
    {
        const char nome[] = "_NET_SUPPORTING_WM_CHECK";
        xcb_intern_atom_reply_t *atomo =
            xcb_intern_atom_reply(FConexao, xcb_intern_atom(FConexao, 1, sizeof(nome) - 1, nome), nullptr);
        if (!atomo)
            return false;
        const xcb_atom_t a = atomo->atom;
        std::free(atomo);
        if (a == XCB_ATOM_NONE)
            return false;
        xcb_get_property_reply_t *r = xcb_get_property_reply(
            FConexao, xcb_get_property(FConexao, 0, raiz(), a, XCB_ATOM_WINDOW, 0, 1), nullptr);
        const bool sim = r && xcb_get_property_value_length(r) == 4;
        std::free(r);
        return sim;
    }

    // The window holding the input focus; none, the pointer's root or the root itself
    // when no window of a program has it.
    xcb_window_t foco() const
    {
        xcb_get_input_focus_reply_t *r = xcb_get_input_focus_reply(FConexao, xcb_get_input_focus(FConexao), nullptr);
        const xcb_window_t w = r ? r->focus : xcb_window_t(XCB_NONE);
        std::free(r);
        return w;
    }

    bool focoEmJanela() const
    {
        const xcb_window_t w = foco();
        return w != XCB_NONE && w != XCB_INPUT_FOCUS_POINTER_ROOT && w != raiz();
    }

    QString titulo(xcb_window_t AJanela) const
    {
        xcb_get_property_reply_t *r = xcb_get_property_reply(
            FConexao, xcb_get_property(FConexao, 0, AJanela, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
        QString t;
        if (r)
            t = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        std::free(r);
        return t;
    }

    bool mapeada(xcb_window_t AJanela) const
    {
        xcb_get_window_attributes_reply_t *a =
            xcb_get_window_attributes_reply(FConexao, xcb_get_window_attributes(FConexao, AJanela), nullptr);
        const bool sim = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        return sim;
    }

    // A key pressed and released, sent to the window holding the focus as the keyboard
    // sends it; a shifted sign with Shift held.
    bool tecla(xcb_keysym_t ASimbolo)
    {
        const xcb_setup_t *setup = xcb_get_setup(FConexao);
        const int n = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t *mapa = xcb_get_keyboard_mapping_reply(
            FConexao, xcb_get_keyboard_mapping(FConexao, setup->min_keycode, n), nullptr);
        if (!mapa)
            return false;
        const xcb_keysym_t *simbolos = xcb_get_keyboard_mapping_keysyms(mapa);
        const int porTecla = mapa->keysyms_per_keycode;
        xcb_keycode_t codigo = 0;
        uint16_t estado = 0;
        for (int k = 0; k < n && !codigo; ++k) {
            for (int col = 0; col < porTecla && col < 2; ++col) {
                if (simbolos[k * porTecla + col] == ASimbolo) {
                    codigo = xcb_keycode_t(setup->min_keycode + k);
                    estado = col == 1 ? uint16_t(XCB_MOD_MASK_SHIFT) : uint16_t(0);
                    break;
                }
            }
        }
        std::free(mapa);
        if (!codigo)
            return false;
        const xcb_window_t destino = foco();
        for (const uint8_t tipo : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
            xcb_key_press_event_t e{};
            e.response_type = tipo;
            e.detail = codigo;
            e.time = XCB_CURRENT_TIME;
            e.root = raiz();
            e.event = destino;
            e.child = XCB_NONE;
            e.state = estado;
            e.same_screen = 1;
            xcb_send_event(FConexao, 0, XCB_SEND_EVENT_DEST_ITEM_FOCUS,
                           tipo == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                           reinterpret_cast<const char *>(&e));
        }
        xcb_flush(FConexao);
        return true;
    }

    // Each character as its key (letters, digits and the signs of the first two levels).
    bool digitar(const QString &ATexto)
    {
        for (const QChar c : ATexto) {
            if (!tecla(c.unicode()))
                return false;
        }
        return true;
    }

private:
    int FTela = 0;
    xcb_connection_t *FConexao;
};
