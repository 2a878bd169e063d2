namespace { [[maybe_unused]] int zqvEmptyUnit = 0; }
