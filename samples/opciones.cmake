# Print options shown before every print run.
target_sources(tm_samples PRIVATE dtsetupform.h dtsetupform.cpp)
