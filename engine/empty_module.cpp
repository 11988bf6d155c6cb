// Placeholder source for a module folder that has no files yet.
