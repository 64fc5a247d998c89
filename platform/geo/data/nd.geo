# Near detector: 192 planes of 96 cells, cells about 3.7 m long; the beam points slightly down.
name nd
detid 1
planes 192
first_view X
cells_x 96
cells_y 96
cell_width 3.9
cell_depth 6.0
plane_pitch 6.6
beam_direction 0 -0.0583 0.9983
planes_per_diblock 64
