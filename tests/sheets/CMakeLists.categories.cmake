# Heating-body categories and the shipped catalogue.
tervan_gtest(test_categories
    SOURCES test_categories.cpp
    LIBS sheets_core seedcatalogue)
target_compile_definitions(test_categories PRIVATE
    TERVAN_SEED_DIR="${PROJECT_SOURCE_DIR}/data/seed")
