#pragma once
#include "search/Search.h"

#include <memory>

// The program-wide search provider, chosen once at start-up and kept until exit.

// Makes the desktop indexer (SearchTracker) the provider when it answers, otherwise the
// folder database (SearchLocal). Replaces any provider made before.
void createSearchProvider();

// The same choice with a given desktop-search candidate: it becomes the provider when its
// isAvailable() says so, otherwise it is dropped for a SearchLocal.
void createSearchProvider(std::unique_ptr<Search> desktopSearch);

// The provider, or nullptr before createSearchProvider and after deleteSearchProvider.
Search* getSearchProvider();

// Called when a search starts: asks the desktop-search candidate of createSearchProvider
// again whether it is available, so that an indexer started later is used and one that
// stopped is left for the database. Returns the provider for this search (as
// getSearchProvider afterwards).
Search* beginSearch();

void deleteSearchProvider();
