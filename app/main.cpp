#include "models/model.hpp"

int main() { return 0; }
