/*
 * Keeps, in file-level globals, the desktop candidate, a SearchLocal fallback and a pointer to the
 * current one; creation chooses, beginSearch re-chooses, deletion clears the pointer before
 * freeing both.
 */
#include "search/SearchProvider.h"

#include "search/SearchLocal.h"
#include "search/SearchTracker.h"

namespace {
std::unique_ptr<Search> g_desktop;
std::unique_ptr<Search> g_local;
Search* g_provider = nullptr;
} // namespace

void createSearchProvider()
{
    createSearchProvider(std::make_unique<SearchTracker>());
}

void createSearchProvider(std::unique_ptr<Search> desktopSearch)
{
    g_desktop = std::move(desktopSearch);
    g_local = std::make_unique<SearchLocal>();
    g_provider = g_desktop && g_desktop->isAvailable() ? g_desktop.get() : g_local.get();
}

Search* getSearchProvider()
{
    return g_provider;
}

Search* beginSearch()
{
    // Without a desktop candidate, the provider chosen at creation stays.
    if (g_desktop && g_local)
        g_provider = g_desktop->isAvailable() ? g_desktop.get() : g_local.get();
    return g_provider;
}

void deleteSearchProvider()
{
    g_provider = nullptr;
    g_local.reset();
    g_desktop.reset();
}
