#!/usr/bin/env python3
"""Writes content/scenes/showcase.json: two rolling chassis on a four-post
stand, their suspension and steering rigs exposed, an orbit camera with view
points, the time-scale label and the help text.

The chassis bodies are kinematic: the stand holds them while the posts under
the wheels rise and fall, so the suspension works against the posts. The
tyres have a sixth of their grip along their rolling direction (the post tops stand for
free rollers), so throttle and brake spin and stop the wheels in place.

Every rig part is placed in the chassis' own frame; the chassis stand
unrotated, so local directions are world directions. Run it again after
changing the numbers below:  python3 scripts/make_showcase_scene.py
"""
import json
import math
import os
import re

BODY_Y = 1.0           # strut tops, world height
TRACK_X = 0.75         # wheel centres at +-TRACK_X
AXLE_Z = 1.3           # wheel centres at +-AXLE_Z
RADIUS = 0.33
TRAVEL = 0.25          # suspension travel
REST_COMPRESSION = 0.125
HUB_Y = -TRAVEL + REST_COMPRESSION   # wheel centre at rest, chassis frame
POST_TOP = HUB_Y - RADIUS            # post top under each wheel, chassis frame

objects = []


def obj(oid, name, components, parent=None, position=None, rotation=None, scale=None, active=None):
    o = {"id": oid, "name": name}
    if parent:
        o["parent"] = "#" + parent
    if position is not None:
        o["position"] = [round(v, 4) for v in position]
    if rotation is not None:
        o["rotation"] = [round(v, 4) for v in rotation]
    if scale is not None:
        o["scale"] = scale
    if active is not None:
        o["active"] = active
    o["components"] = components
    objects.append(o)
    return oid


def box(size, color, blend=None, material="Paint"):
    s = {"type": "Shape", "mesh": "Box", "material": material, "size": size, "color": color}
    if blend:
        s["blend"] = blend
    return s


def cyl(radius, length, color, mesh="Cylinder", material="Steel", **extra):
    s = {"type": "Shape", "mesh": mesh, "material": material, "radius": radius, "length": length, "color": color}
    s.update(extra)
    return s


def ball(radius, color, material="Brass"):
    return {"type": "Shape", "mesh": "Sphere", "material": material, "radius": radius, "color": color}


STEEL = [0.62, 0.64, 0.68]
BRASS = [0.78, 0.6, 0.3]
DARK = [0.16, 0.16, 0.18]
TYRE = [0.09, 0.09, 0.1]


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def length(v):
    return math.sqrt(sum(c * c for c in v))


def link(oid, name, parent, start, end, target, offset, width, color, stretch, round_bar=False):
    """A bar from `start` (pivot on the chassis) aimed at `target`'s point
    `offset`; LookAt turns it, and with `stretch` scales it to the distance."""
    n = obj(oid, name, [{"type": "LookAt", "Target": "#" + target, "Offset": offset,
                         "WithChangeScale": stretch}], parent=parent, position=start)
    ln = length(sub(end, start))
    if round_bar:
        obj(oid + "_mesh", name + " mesh", [cyl(width, ln, color)], parent=n, position=[0, 0, ln / 2])
    else:
        obj(oid + "_mesh", name + " mesh", [box([width[0], width[1], ln], color)], parent=n,
            position=[0, 0, ln / 2])
    return n


def spring_between(oid, name, parent, top, bottom, target, offset, color):
    """A coil spring from `top` to `bottom`, its axis along its local z; the
    spring sheet deforms its bands with the target point's movement."""
    d = sub(bottom, top)
    ln = length(d)
    centre = [top[i] + d[i] / 2 for i in range(3)]
    # Euler z, x, y: +z is turned down by x, then swung to the side by y.
    side = 90 if d[0] >= 0 else -90
    pitch = math.degrees(math.atan2(-d[1], abs(d[0])))
    obj(oid, name, [cyl(0.065, ln, color, mesh="CoilSpring", turns=7, wireRadius=0.011),
                    {"type": "MeshHolder"},
                    {"type": "SpringSheet", "TargetTransform": "#" + target, "OffsetTargetPosition": offset,
                     "MaxZDistBetweenVertices": 0.02, "StartTargetPosition": [0, 0, round(ln / 2, 4)]}],
        parent=parent, position=centre, rotation=[pitch, side, 0])


def corner(car, key, sx, sz, steered, independent):
    """One wheel station: physics wheel, tyre model, hub and upright, and (for
    an independent corner) wishbones, spring and damper."""
    inward = -sx
    hub_pos = [sx * TRACK_X, HUB_Y, sz * AXLE_Z]
    wheel = obj(f"{car}_wheel_{key}", f"Wheel {key}",
                [{"type": "PhysicsWheel", "radius": RADIUS, "mass": 20, "suspensionDistance": TRAVEL,
                  "spring": 32000, "damper": 2500, "targetPosition": 0.5,
                  "forwardFriction": {"extremumSlip": 0.4, "extremumValue": 1, "asymptoteSlip": 0.8,
                                      "asymptoteValue": 0.5, "stiffness": 0.15}}],
                parent=car, position=[sx * TRACK_X, 0, sz * AXLE_Z])
    # Tyre model: spins and steers with the wheel pose.
    model = obj(f"{car}_model_{key}", f"Tyre model {key}",
                [{"type": "WorldPosFromWheelCollider", "WheelCollider": "#" + wheel, "SetPosition": True,
                  "SetRotation": True}], parent=car, position=hub_pos)
    # Ghosted tyre, so the hub, upright and joints behind it stay in view.
    obj(f"{car}_tyre_{key}", f"Tyre {key}", [cyl(RADIUS, 0.21, TYRE + [0.55], mesh="Tyre", material="Rubber", innerRadius=0.21,
                                                 blend="Transparent")],
        parent=model, rotation=[0, 90, 0])
    obj(f"{car}_rim_{key}", f"Rim {key}", [cyl(0.2, 0.04, [0.8, 0.8, 0.82], mesh="GearWheel", teeth=5,
                                               innerRadius=0.05)],
        parent=model, position=[sx * 0.04, 0, 0], rotation=[0, 90, 0])
    # Hub: follows the wheel centre without spinning.
    hub = obj(f"{car}_hub_{key}", f"Hub {key}",
              [{"type": "WorldPosFromWheelCollider", "WheelCollider": "#" + wheel, "SetPosition": True}],
              parent=car, position=hub_pos)
    comps = [box([0.07, 0.34, 0.1], [0.3, 0.5, 0.85], material="CastIron")]
    if steered:
        comps.append({"type": "SetRotationBySteerAngle", "WheelCollider": "#" + wheel, "AxisRotate": 1})
    upright = obj(f"{car}_upright_{key}", f"Upright {key}", comps, parent=hub, position=[inward * 0.07, 0, 0])
    obj(f"{car}_disc_{key}", f"Brake disc {key}", [cyl(0.17, 0.02, [0.45, 0.42, 0.4], material="CastIron")], parent=hub,
        position=[inward * 0.0, 0, 0], rotation=[0, 90, 0])
    joints = {}
    if independent:
        for j, y in (("upper", 0.15), ("lower", -0.15)):
            joints[j] = obj(f"{car}_{j}joint_{key}", f"{j.capitalize()} ball joint {key}",
                            [ball(0.03, BRASS)],
                            parent=upright, position=[inward * 0.05, y, 0])
        hub_world_up = [hub_pos[0] + inward * 0.12, hub_pos[1] + 0.15, hub_pos[2]]
        hub_world_low = [hub_pos[0] + inward * 0.12, hub_pos[1] - 0.15, hub_pos[2]]
        up_pivot = [sx * 0.36, hub_world_up[1] + 0.02, hub_pos[2]]
        low_pivot = [sx * 0.3, hub_world_low[1] - 0.02, hub_pos[2]]
        link(f"{car}_upperarm_{key}", f"Upper arm {key}", car, up_pivot, hub_world_up, joints["upper"],
             [0, 0, 0], [0.22, 0.025], [0.85, 0.55, 0.15], True)
        link(f"{car}_lowerarm_{key}", f"Lower arm {key}", car, low_pivot, hub_world_low, joints["lower"],
             [0, 0, 0], [0.3, 0.03], [0.85, 0.55, 0.15], True)
        dz = 0.17  # ahead of the axle line, clear of the upper arm
        top = [sx * 0.42, 0.32, hub_pos[2] + dz]
        mount = obj(f"{car}_springmount_{key}", f"Spring seat {key}", [box([0.1, 0.03, 0.1], DARK, material="Steel")], parent=hub,
                    position=[inward * 0.14, -0.1, dz])
        bottom = [hub_pos[0] + inward * 0.14, hub_pos[1] - 0.1, hub_pos[2] + dz]
        spring_between(f"{car}_spring_{key}", f"Coil spring {key}", car, top, bottom, mount, [0, 0, 0],
                       [0.9, 0.2, 0.15])
        link(f"{car}_damper_{key}", f"Damper {key}", car, top, bottom, mount, [0, 0, 0], 0.022,
             [0.2, 0.2, 0.22], True, round_bar=True)
        obj(f"{car}_tower_{key}", f"Spring tower {key}", [box([0.16, 0.05, 0.16], DARK)], parent=car,
            position=[top[0], top[1] + 0.03, top[2]])
    if steered:
        tip = obj(f"{car}_steerarm_{key}", f"Steering arm tip {key}",
                  [ball(0.025, BRASS)], parent=upright,
                  position=[inward * 0.06, -0.04, -0.16])
        obj(f"{car}_steerarmbar_{key}", f"Steering arm {key}", [box([0.03, 0.03, 0.16], DARK)], parent=upright,
            position=[inward * 0.03, -0.04, -0.08])
        joints["steer"] = tip
    return wheel, hub, joints


def chassis(car, name, x, colour, rear_axle):
    car_id = obj(car, name, [{"type": "Rigidbody", "mass": 900, "isKinematic": True},
                             {"type": "BoxCollider", "size": [0.9, 0.1, 3.2]}], position=[x, BODY_Y, 0])
    obj(f"{car}_com", "Centre of mass", [], parent=car, position=[0, -0.1, 0.1])
    for sx in (-1, 1):
        obj(f"{car}_rail_{sx}", "Frame rail", [box([0.08, 0.12, 3.6], DARK)], parent=car,
            position=[sx * 0.4, 0.0, 0])
    for z in (-AXLE_Z, 0, AXLE_Z):
        obj(f"{car}_cross_{z}", "Cross member", [box([0.88, 0.08, 0.12], DARK)], parent=car, position=[0, 0.0, z])
    # Glass shell over the chassis.
    obj(f"{car}_shell", "Body shell", [box([1.72, 0.55, 4.1], colour + [0.1], "Transparent")], parent=car,
        position=[0, 0.42, 0])
    obj(f"{car}_cabin", "Cabin", [box([1.5, 0.5, 2.0], colour + [0.1], "Transparent")], parent=car,
        position=[0, 0.95, -0.2])
    obj(f"{car}_seat", "Seat", [box([0.5, 0.12, 0.5], [0.25, 0.25, 0.3], material="Rubber")], parent=car, position=[-0.38, 0.35, -0.3])

    wheels = {}
    for key, sx, sz in (("FL", -1, 1), ("FR", 1, 1), ("RL", -1, -1), ("RR", 1, -1)):
        independent = not (rear_axle and sz < 0)
        wheels[key] = corner(car, key, sx, sz, sz > 0, independent)

    # Steering rack behind the front axle; it slides with the steer angle and
    # the tie rods follow the steering arms.
    rack_z = AXLE_Z - 0.16
    rack = obj(f"{car}_rack", "Steering rack",
               [cyl(0.025, 0.78, [0.7, 0.7, 0.75]),
                {"type": "MoveBySteerAngle", "WheelCollider": "#" + wheels["FL"][0],
                 "Direction": {"direction": 0, "vector3": [1, 0, 0]}, "Mulriplier": -0.0025}],
               parent=car, position=[0, HUB_Y - 0.04, rack_z], rotation=[0, 90, 0])
    obj(f"{car}_rackhousing", "Rack housing", [cyl(0.04, 0.5, DARK, material="CastIron")], parent=car,
        position=[0, HUB_Y - 0.04, rack_z], rotation=[0, 90, 0])
    for key, sx in (("FL", -1), ("FR", 1)):
        start = [sx * 0.39, HUB_Y - 0.04, rack_z]
        end = [sx * (TRACK_X - 0.13), HUB_Y - 0.04, rack_z]
        # The tie rod's end rides on the rack: its pivot is a child of the rack.
        n = obj(f"{car}_tierod_{key}", f"Tie rod {key}",
                [{"type": "LookAt", "Target": "#" + wheels[key][2]["steer"], "WithChangeScale": True}],
                parent=rack, position=[0, 0, sx * 0.39], rotation=[0, -90, 0])
        ln = length(sub(end, start))
        obj(n + "_mesh", f"Tie rod {key} mesh", [cyl(0.014, ln, [0.8, 0.8, 0.3])], parent=n,
            position=[0, 0, ln / 2])
    column = obj(f"{car}_column", "Steering column", [cyl(0.02, 0.9, DARK)], parent=car,
                 position=[-0.38, 0.4, 0.75], rotation=[35, 0, 0])
    obj(f"{car}_steeringwheel", "Steering wheel",
        [cyl(0.19, 0.03, [0.2, 0.2, 0.22], mesh="Tyre", material="Rubber", innerRadius=0.16),
         {"type": "SetRotationBySteerAngle", "WheelCollider": "#" + wheels["FL"][0], "AxisRotate": 2,
          "SteerMultiplier": -12}],
        parent=car, position=[-0.38, 0.66, 0.38], rotation=[35, 0, 0])

    # Drive: differential at the rear, turning with the rear wheels.
    if rear_axle:
        axle = obj(f"{car}_axle", "Rear axle",
                   [{"type": "Axle", "LeftWheelCollider": "#" + wheels["RL"][0],
                     "RightWheelCollider": "#" + wheels["RR"][0], "LeftWheelView": f"#{car}_drum_RL",
                     "RightWheelView": f"#{car}_drum_RR", "AngleMiltiplier": 57.3}],
                   parent=car, position=[0, HUB_Y, -AXLE_Z])
        obj(f"{car}_axletube", "Axle tube", [cyl(0.045, 1.3, [0.3, 0.3, 0.34], material="CastIron")], parent=axle, rotation=[0, 90, 0])
        obj(f"{car}_diff", "Differential", [ball(0.16, DARK, material="CastIron")],
            parent=axle)
        for key, sx in (("RL", -1), ("RR", 1)):
            # The axle spins its wheel views about their own x: the drum mesh lies on a turned child.
            drum = obj(f"{car}_drum_{key}", f"Brake drum {key}", [], parent=axle,
                       position=[sx * (TRACK_X - 0.16), 0, 0])
            obj(f"{car}_drummesh_{key}", f"Brake drum {key} mesh",
                [cyl(0.15, 0.08, [0.5, 0.45, 0.4], mesh="GearWheel", material="CastIron", teeth=16, innerRadius=0.04)],
                parent=drum, rotation=[0, 90, 0])
            top = [sx * 0.45, 0.3, -AXLE_Z]
            bottom = [sx * 0.45, HUB_Y + 0.05, -AXLE_Z]
            seat = obj(f"{car}_axleseat_{key}", f"Spring seat {key}", [box([0.12, 0.03, 0.12], DARK, material="Steel")],
                       parent=axle, position=[sx * 0.45, 0.05, 0])
            spring_between(f"{car}_spring_{key}", f"Coil spring {key}", car, top, bottom, seat, [0, 0, 0],
                           [0.9, 0.2, 0.15])
        shaft_target = axle
        shaft_end = [0, HUB_Y, -AXLE_Z + 0.15]
    else:
        diff = obj(f"{car}_diffcase", "Differential", [box([0.3, 0.25, 0.3], DARK, material="CastIron")], parent=car,
                   position=[0, HUB_Y, -AXLE_Z])
        crown = obj(f"{car}_crown", "Crown wheel",
                    [cyl(0.11, 0.03, [0.8, 0.65, 0.3], mesh="GearWheel", teeth=24, innerRadius=0.03),
                     {"type": "SetRotationByRPM", "WheelCollider": "#" + wheels["RR"][0], "AxisRotate": 2,
                      "RotationMultiplier": 6}],
                    parent=car, position=[0.17, HUB_Y, -AXLE_Z], rotation=[0, 90, 0])
        for key, sx in (("RL", -1), ("RR", 1)):
            start = [sx * 0.15, HUB_Y, -AXLE_Z]
            end = [sx * (TRACK_X - 0.07), HUB_Y, -AXLE_Z]
            link(f"{car}_halfshaft_{key}", f"Half shaft {key}", car, start, end, wheels[key][1], [0, 0, 0],
                 0.025, [0.7, 0.7, 0.75], True, round_bar=True)
        shaft_target = diff
        shaft_end = [0, HUB_Y, -AXLE_Z + 0.15]
    obj(f"{car}_propshaft", "Propeller shaft",
        [cyl(0.03, 1.9, [0.7, 0.7, 0.75]),
         {"type": "SetRotationByRPM", "WheelCollider": "#" + wheels["RR"][0], "AxisRotate": 2,
          "RotationMultiplier": 20}],
        parent=car, position=[0, HUB_Y + 0.02, -0.2])
    obj(f"{car}_gearbox", "Gearbox", [box([0.3, 0.28, 0.5], [0.4, 0.4, 0.45], material="CastIron")], parent=car,
        position=[0, HUB_Y + 0.05, 0.95 - 0.05])
    marker = obj(f"{car}_viewmarker", "View marker: rear", [], parent=car, position=[0, 0.0, -AXLE_Z])

    objects_by_id = {o["id"]: o for o in objects}
    car_obj = objects_by_id[car]
    car_obj["components"] += [
        # Torque for wheels spinning on the stand, not for driving away.
        {"type": "CarController", "COM": f"#{car}_com", "MaxMotorTorque": 250,
         "DrivingWheels": [{"WheelCollider": "#" + wheels[k][0], "BrakeTorque": 0.6} for k in ("RL", "RR")],
         "SteeringWheels": [{"WheelCollider": "#" + wheels[k][0], "SteerAngle": 30} for k in ("FL", "FR")]},
        {"type": "ViewPoints",
         "ViewVectors": [[0, 0.1, 0], [TRACK_X, HUB_Y, AXLE_Z], [0, HUB_Y, AXLE_Z - 0.1], [-TRACK_X, HUB_Y, -AXLE_Z]],
         "ViewTransforms": ["#" + marker]}]
    return car_id, wheels


def stand(cars):
    obj("floor", "Floor", [box([30, 0.1, 30], [0.42, 0.44, 0.47], material="Concrete"), {"type": "BoxCollider", "size": [30, 0.1, 30]}],
        position=[0, -0.05, 0])
    st = obj("stand", "Four-post stand", [{"type": "Animator", "controller": "four-post"},
                                          {"type": "InteractionStand", "Animator": "#stand", "RegimesCount": 4}],
             position=[0, 0, 0])
    for car, x in cars:
        obj(f"{car}_base", "Stand base", [box([2.6, 0.2, 4.6], [0.22, 0.3, 0.4])], parent=st, position=[x, 0.1, 0])
        for sx in (-1, 1):
            for sz in (-1, 1):
                # Lift columns holding the chassis.
                obj(f"{car}_column_{sx}_{sz}", "Lift column", [box([0.1, BODY_Y - 0.25, 0.1], [0.9, 0.75, 0.1])],
                    parent=st, position=[x + sx * 0.4, 0.2 + (BODY_Y - 0.25) / 2, sz * 0.6])
                top = BODY_Y + POST_TOP
                h = top - 0.2
                post = obj(f"{car}_post_{sx}_{sz}", "Stand post",
                           [box([0.42, h, 0.7], [0.95, 0.7, 0.1]), {"type": "BoxCollider", "size": [0.42, h, 0.7]},
                            {"type": "Rigidbody", "mass": 200, "isKinematic": True},
                            {"type": "StandPost", "Animator": "#stand", "Side": sx, "End": sz}],
                           position=[x + sx * TRACK_X, 0.2 + h / 2, sz * AXLE_Z])
    return st


# The keys of the showcase on the screen, for a tablet without a keyboard:
# (id, label, key, anchor, column, row, width, height), in the layout's cells.
KEY_PADS = [
    ("left", "Left", "a", "BottomLeft", 0, 0, 1.4, 1.4),
    ("right", "Right", "d", "BottomLeft", 1.5, 0, 1.4, 1.4),
    ("next_car", "Next car", "c", "BottomLeft", 0, 1.5, 1.4, 0.85),
    ("next_view", "Next view", "v", "BottomLeft", 1.5, 1.5, 1.4, 0.85),
    ("throttle", "Throttle", "w", "BottomRight", 0, 0, 1.4, 1.4),
    ("brake", "Brake", "space", "BottomRight", 1.5, 0, 1.4, 2.35),
    ("reverse", "Reverse", "s", "BottomRight", 0, 1.5, 1.4, 0.85),
    ("slower", "Slower", "keypad -", "TopLeft", 0, 0, 1.3, 0.8),
    ("faster", "Faster", "keypad +", "TopLeft", 1.4, 0, 1.3, 0.8),
    ("help_pad", "Help", "f1", "TopRight", 0, 0, 1.2, 0.8),
]


def layout(anchor, column, row, width, height):
    return {"anchor": anchor, "column": column, "row": row, "width": width, "height": height}


def ui():
    obj("timescale", "", [{"type": "Text", "text": "Time scale: 1", "fontSize": 22}])
    # Short lines: a narrow block reads larger on a phone and leaves the corners to the controls.
    obj("help", "", [{"type": "Text", "fontSize": 18, "text":
        "Showcase keys\n"
        "W/S or Up/Down: throttle\n"
        "A/D or Left/Right: steer    Space: brake\n"
        "C: next car    V: next view point\n"
        "E: next stand regime\n"
        "Keypad + / -: time scale (0 to 2)\n"
        "F1: show or hide this help\n"
        "Drag: orbit    Scroll wheel or pinch: zoom\n"
        "The buttons on the screen work the same keys",
        "touchText":
        "Showcase controls\n"
        "Throttle, Reverse: drive    Brake: brake\n"
        "Left, Right: steer\n"
        "Next car, Next view: what you look at\n"
        "Next stand regime: how the stand moves\n"
        "Slower, Faster: time scale (0 to 2)\n"
        "Help: show or hide this help\n"
        "One finger: orbit    Two fingers: pinch to zoom"}])
    obj("regime_button", "Next regime",
        [{"type": "Button", "label": "Next stand regime", "layout": layout("BottomRight", 0, 2.45, 2.9, 0.8),
          "onClick": {"target": "#stand", "component": "InteractionStand", "operation": "SetNextRegime"}}])
    for oid, label, key, *place in KEY_PADS:
        obj(oid, label, [{"type": "KeyControl", "label": label, "key": key, "layout": layout(*place)}])


# What the inspector's card says about each part a player may tap. Shapes on
# children without a description of their own belong to the part above them.
SIDE = {"FL": "front left", "FR": "front right", "RL": "rear left", "RR": "rear right"}
WISHBONE = ("A wishbone is a triangular arm hinged to the chassis at one end and to the wheel's upright at the "
            "other. Two of them, one above the other, let the wheel rise and fall while keeping it upright.")
PARTS = [
    (r"upperarm_(..)", "Upper wishbone", WISHBONE, []),
    (r"lowerarm_(..)", "Lower wishbone", WISHBONE, []),
    (r"spring_(..)", "Coil spring",
     "The coil spring carries the car's weight and lets the wheel move up over bumps. It squashes as the wheel "
     "rises and pushes it back down.", []),
    (r"damper_(..)", "Damper",
     "The damper slows the spring's movement by pushing oil through small holes, so the car does not keep "
     "bouncing after a bump.", []),
    (r"upright_(..)", "Upright",
     "The upright holds the wheel hub and links the wheel to the suspension arms. At the front it also turns "
     "to steer, pushed by the steering arm.", []),
    (r"disc_(..)", "Brake disc",
     "The brake disc turns with the wheel. When you brake, the pads squeeze it and friction slows the wheel.", []),
    (r"drum_(..)", "Brake drum",
     "The brake drum turns with the wheel; the shoes inside it press outwards against it to brake.", ["rpm"]),
    (r"model_(..)", "Wheel",
     "The wheel and its tyre carry the car and grip the road. On the stand the post tops act as rollers, so "
     "the driven wheels spin in place.", ["rpm"]),
    (r"tierod_(..)", "Tie rod",
     "The tie rod links the steering rack to the steering arm on the upright, so the rack's sideways slide "
     "turns the wheel.", []),
    (r"halfshaft_(..)", "Half shaft", "The half shaft carries the turn from the differential out to one "
     "driven wheel, flexing at its joints as the wheel moves up and down.", []),
    (r"rack", "Steering rack",
     "The steering rack slides sideways as the steering wheel turns and pushes and pulls the tie rods that "
     "turn the front wheels.", []),
    (r"steeringwheel", "Steering wheel",
     "The steering wheel turns the steering column. A few turns of it move the front wheels through their "
     "whole steering range.", []),
    (r"column", "Steering column", "The steering column carries the steering wheel's turn down to the "
     "steering rack.", []),
    (r"axle", "Rigid rear axle",
     "A rigid axle is one beam joining both rear wheels. It is simple and strong, but a bump under one wheel "
     "tilts the other one too.", []),
    (r"diff|diffcase", "Differential",
     "The differential splits the torque between the two driven wheels and lets them turn at different "
     "speeds, as they must in a corner when the outer wheel travels further.", []),
    (r"crown", "Crown wheel", "The crown wheel is the large gear of the final drive. The pinion on the "
     "propeller shaft turns it, slowing the turn down and turning it through a right angle.", ["rpm"]),
    (r"propshaft", "Propeller shaft", "The propeller shaft carries the turn from the gearbox along the car to "
     "the differential at the rear axle.", ["rpm", "torque"]),
    (r"rail_-?1", "Frame rail", "The two frame rails run the length of the car and carry everything else: "
     "the suspension mounts, the engine and gearbox and the body.", []),
    (r"cross_.*", "Cross member", "A cross member ties the two frame rails together, so the frame does not "
     "twist or fold when one wheel is pushed up.", []),
    (r"gearbox", "Gearbox", "The gearbox picks the ratio between engine speed and wheel speed. It is closed "
     "here; the cars of the driving level show their gearboxes at work.", []),
]


# The chassis have no engine: their drive starts at the gearbox and reaches
# the rear wheels while the throttle is open.
DRIVE = {"gearbox": "Engine", "propshaft": "Output", "crown": "Output", "diff": "Output", "diffcase": "Output",
         "halfshaft_RL": "Output", "halfshaft_RR": "Output", "axle": "Output", "model_RL": "Output",
         "model_RR": "Output"}


def describe_parts(car):
    """Adds a PartInfo to every part of `car` that PARTS names."""
    for o in objects:
        if not o["id"].startswith(car + "_"):
            continue
        rest = o["id"][len(car) + 1:]
        for pattern, title, explanation, values in PARTS:
            m = re.fullmatch(pattern, rest)
            if m:
                full = f"{title}, {SIDE[m.group(1)]}" if m.groups() else title
                info = {"type": "PartInfo", "title": full, "explanation": explanation}
                if values:
                    info["values"] = values
                if rest in DRIVE:
                    info["power"] = DRIVE[rest]
                o["components"].append(info)
                break


def main():
    a, _ = chassis("car_a", "Chassis A (double wishbones)", -1.8, [0.85, 0.2, 0.2], rear_axle=False)
    b, _ = chassis("car_b", "Chassis B (rigid rear axle)", 1.8, [0.2, 0.45, 0.9], rear_axle=True)
    describe_parts(a)
    describe_parts(b)
    stand([(a, -1.8), (b, 1.8)])
    pivot = obj("camera_pivot", "Camera pivot", [{"type": "CameraController", "FloorHeight": 0}], position=[-1.8, BODY_Y, 0],
                rotation=[22, 215, 0])
    obj("camera", "Camera", [{"type": "Camera", "fieldOfView": 55, "nearClip": 0.05,
                              "background": [0.16, 0.18, 0.22, 1]}], parent=pivot, position=[0, 0, -4.5])
    ui()
    obj("controller", "Showcase controller",
        [{"type": "GameController", "Cars": ["#" + a, "#" + b], "CameraController": "#camera_pivot",
          "InteractionStand": "#stand", "TimeScaleText": "#timescale", "HelpText": "#help"}])
    doc = {"scene": "showcase",
           "comment": "Generated by scripts/make_showcase_scene.py; edit the script, not this file.",
           "objects": objects}
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "content", "scenes", "showcase.json")
    with open(out, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
