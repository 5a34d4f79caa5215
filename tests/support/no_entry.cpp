// A library that loads but exports no `main`: the loader must turn it down.
extern "C" __attribute__((visibility("default"))) int velmora_not_an_entry() { return 0; }
