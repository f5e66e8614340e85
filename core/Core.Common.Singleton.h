#pragma once
// One instance per service class, created on first use and released explicitly at
// shut-down, in the reverse order of creation (see Core.Startup). No function-local
// statics: those would outlive QApplication.

template <typename T>
class TSingleton {
public:
    static T *GetInstance()
    {
        if (!s_instance)
            s_instance = new T();
        return s_instance;
    }

    static bool HasInstance() { return s_instance != nullptr; }

    // Frees the instance; GetInstance after this creates a fresh one (tests rely on it).
    static void ReleaseInstance()
    {
        delete s_instance;
        s_instance = nullptr;
    }

protected:
    TSingleton() = default;
    ~TSingleton() = default;

private:
    static inline T *s_instance = nullptr;
};
