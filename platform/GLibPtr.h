#pragma once
// A counted reference to a GObject held beyond one scope: in a member, in a lambda, by work
// handed to another thread (a copy takes a reference of its own, so the object lives as long
// as its last holder). Within one scope GLib's own g_autoptr / g_autofree do the same and are
// used instead. Only for platform/ and the libraries that wrap GLib's users: nothing else
// includes GLib.
#include <glib-object.h>

#include <utility>

template <class T>
class GLibPtr
{
public:
    GLibPtr() = default;
    // Takes over a reference the caller owns (a "transfer full" return value).
    explicit GLibPtr(T* adopted) : m_p(adopted) {}
    GLibPtr(const GLibPtr& o) : m_p(o.m_p ? static_cast<T*>(g_object_ref(o.m_p)) : nullptr) {}
    GLibPtr(GLibPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    GLibPtr& operator=(GLibPtr o) noexcept
    {
        std::swap(m_p, o.m_p);
        return *this;
    }
    ~GLibPtr()
    {
        if (m_p)
            g_object_unref(m_p);
    }

    // A reference of its own to an object the caller does not own ("transfer none").
    static GLibPtr share(T* p) { return GLibPtr(p ? static_cast<T*>(g_object_ref(p)) : nullptr); }

    T* get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};
