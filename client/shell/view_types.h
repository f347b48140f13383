#pragma once
// Template files name the view of each GUI row by its full name
// ("Windows.ArenaWindowView"); this registers a reader for each of them.

namespace Managers {

void RegisterViewTypes();

}  // namespace Managers
