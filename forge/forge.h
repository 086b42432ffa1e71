// The tavforge program.
