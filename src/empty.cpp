// Placeholder source for a library whose area has no code yet.
