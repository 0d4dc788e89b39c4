tervan_qttest(tst_tervanui SOURCES tst_tervanui.cpp LIBS sheets tervan_study)
