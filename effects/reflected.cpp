// Field lists of the reflected classes in this folder's headers, defined
// once here and registered by full name at start-up. The behaviours
// register by UID in registry.h instead.
