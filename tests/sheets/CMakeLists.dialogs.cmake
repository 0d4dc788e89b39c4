# The add-body dialog and the copy-sheet picker over the main window.
tervan_qttest(tst_dialogs SOURCES tst_dialogs.cpp LIBS sheets tervan_study)
target_compile_definitions(tst_dialogs PRIVATE TERVAN_SEED_DIR="${PROJECT_SOURCE_DIR}/data/seed")
