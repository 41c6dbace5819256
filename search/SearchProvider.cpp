#include "search/SearchProvider.h"

#include "search/SearchLocal.h"
#include "search/SearchTracker.h"

namespace {
std::unique_ptr<Search> g_provider;
} // namespace

void createSearchProvider()
{
    createSearchProvider(std::make_unique<SearchTracker>());
}

void createSearchProvider(std::unique_ptr<Search> desktopSearch)
{
    if (desktopSearch && desktopSearch->isAvailable())
        g_provider = std::move(desktopSearch);
    else
        g_provider = std::make_unique<SearchLocal>();
}

Search* getSearchProvider()
{
    return g_provider.get();
}

void deleteSearchProvider()
{
    g_provider.reset();
}
